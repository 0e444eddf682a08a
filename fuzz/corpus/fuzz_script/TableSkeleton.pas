var
  table: String;
begin
  if Editor.Notation = NotationPukiWiki then
    table := '|見出し1|見出し2|見出し3|h' + #13#10 + '| | | |' + #13#10 + '| | | |'
  else
    table := '| 見出し1 | 見出し2 | 見出し3 |' + #13#10 + '| --- | --- | --- |' + #13#10 +
      '|  |  |  |' + #13#10 + '|  |  |  |';
  if Trim(Editor.GetLine(Editor.CaretY)) = '' then
    Editor.SetLine(Editor.CaretY, table)
  else
    Editor.InsertLine(Editor.CaretY + 1, table);
end.
