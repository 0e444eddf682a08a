var
  mark, sel: String;
begin
  if Editor.Notation = NotationPukiWiki then
    mark := ''''''
  else
    mark := '**';
  sel := Editor.SelText;
  Editor.SelText := mark + sel + mark;
  if sel = '' then
    Editor.CaretX := Editor.CaretX - Length(mark);
end.
