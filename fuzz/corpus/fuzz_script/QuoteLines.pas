var
  first, last, i: Integer;
begin
  first := Editor.BlockBegin.Y;
  last := Editor.BlockEnd.Y;
  if (last > first) and (Editor.BlockEnd.X = 1) then
    last := last - 1;
  for i := first to last do
    if Editor.Notation = NotationPukiWiki then
      Editor.InsertTextAtLineStart(i, '>')
    else
      Editor.InsertTextAtLineStart(i, '> ');
end.
