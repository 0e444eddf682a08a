var
  first, last, i, n: Integer;
begin
  first := Editor.BlockBegin.Y;
  last := Editor.BlockEnd.Y;
  if (last > first) and (Editor.BlockEnd.X = 1) then
    last := last - 1;
  n := 0;
  for i := first to last do
    if Trim(Editor.GetLine(i)) <> '' then
    begin
      n := n + 1;
      if Editor.Notation = NotationPukiWiki then
        Editor.InsertTextAtLineStart(i, '+')
      else
        Editor.InsertTextAtLineStart(i, IntToStr(n) + '. ');
    end;
end.
