var
  first, last, i: Integer;
  s, pattern: String;
begin
  first := Editor.BlockBegin.Y;
  last := Editor.BlockEnd.Y;
  if (last > first) and (Editor.BlockEnd.X = 1) then
    last := last - 1;
  if Editor.Notation = NotationPukiWiki then
    pattern := '^\*{2,3}'
  else
    pattern := '^#{2,6}(?= |$)';
  for i := first to last do
  begin
    s := Editor.GetLine(i);
    if RegEx.IsMatch(s, pattern, False, False) then
      Editor.SetLine(i, Copy(s, 2, Length(s) - 1));
  end;
end.
