type TPoint = record X, Y: Integer; end;
type TList = array of String;
var p: TPoint; l: TList; s: String; i: Integer;
function Twice(a: Integer): Integer; begin Result := a * 2; end;
procedure Fill(var x: TList; n: Integer); var k: Integer; begin SetLength(x, n); for k := 0 to n - 1 do x[k] := IntToStr(k); end;
begin
  p.X := Twice(3); Fill(l, 4);
  for s in l do PrintLn(s + Format('%d', [p.X]));
  try raise Exception.Create('x'); except on E: Exception do PrintLn(E.Message); end;
  case p.X of 1..5: i := 1; 6: i := 2; else i := 3; end;
  repeat Dec(i) until i <= 0;
  while i < 10 do begin Inc(i); if i mod 3 = 0 then continue; end;
  s := Copy('abcdef', 2, 3) + Chr(65) + #13#10;
  PrintLn(Pos('c', s));
end.
