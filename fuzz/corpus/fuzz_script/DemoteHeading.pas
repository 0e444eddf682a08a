var
  first, last, i: Integer;
  s, pattern, mark: String;
begin
  first := Editor.BlockBegin.Y;
  last := Editor.BlockEnd.Y;
  if (last > first) and (Editor.BlockEnd.X = 1) then
    last := last - 1;
  if Editor.Notation = NotationPukiWiki then
  begin
    pattern := '^\*{1,2}(?!\*)';
    mark := '*';
  end
  else
  begin
    pattern := '^#{1,5}(?= |$)';
    mark := '#';
  end;
  for i := first to last do
  begin
    s := Editor.GetLine(i);
    if RegEx.IsMatch(s, pattern, False, False) then
      Editor.InsertTextAtLineStart(i, mark);
  end;
end.
