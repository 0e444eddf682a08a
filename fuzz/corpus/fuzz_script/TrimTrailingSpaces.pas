var
  i: Integer;
  s, t: String;
begin
  for i := 1 to Editor.LineCount do
  begin
    s := Editor.GetLine(i);
    t := TrimRight(s);
    if t <> s then
      Editor.SetLine(i, t);
  end;
end.
