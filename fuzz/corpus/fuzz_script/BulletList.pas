var
  first, last, i: Integer;
  mark: String;
begin
  first := Editor.BlockBegin.Y;
  last := Editor.BlockEnd.Y;
  if (last > first) and (Editor.BlockEnd.X = 1) then
    last := last - 1;
  if Editor.Notation = NotationPukiWiki then
    mark := '-'
  else
    mark := '- ';
  for i := first to last do
    if Trim(Editor.GetLine(i)) <> '' then
      Editor.InsertTextAtLineStart(i, mark);
end.
