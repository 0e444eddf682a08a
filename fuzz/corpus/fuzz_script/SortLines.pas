var
  first, last, i, j: Integer;
  lines: array of String;
  s: String;
begin
  first := Editor.BlockBegin.Y;
  last := Editor.BlockEnd.Y;
  if (last > first) and (Editor.BlockEnd.X = 1) then
    last := last - 1;
  if Editor.SelText = '' then
  begin
    first := 1;
    last := Editor.LineCount;
    // The empty line after a final line break stays at the end.
    if (last > 1) and (Editor.GetLine(last) = '') then
      last := last - 1;
  end;
  SetLength(lines, last - first + 1);
  for i := first to last do
    lines[i - first] := Editor.GetLine(i);
  for i := 1 to High(lines) do
  begin
    s := lines[i];
    j := i - 1;
    while j >= 0 do
    begin
      if CompareText(lines[j], s) <= 0 then
        Break;
      lines[j + 1] := lines[j];
      j := j - 1;
    end;
    lines[j + 1] := s;
  end;
  for i := first to last do
    if Editor.GetLine(i) <> lines[i - first] then
      Editor.SetLine(i, lines[i - first]);
  Editor.SelectRange(first, 1, last, Length(lines[last - first]) + 1);
end.
