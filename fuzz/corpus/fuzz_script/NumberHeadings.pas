var
  counters: array[1..6] of Integer;
  i, level, k: Integer;
  s, marks, pattern, number, title: String;
  inFence: Boolean;
begin
  if Editor.Notation = NotationPukiWiki then
    pattern := '^(\*{1,3})\s*(.*)$'
  else
    pattern := '^(#{1,6})(?: +(.*?))?\s*$';
  inFence := False;
  for k := 1 to 6 do
    counters[k] := 0;
  for i := 1 to Editor.LineCount do
  begin
    s := Editor.GetLine(i);
    if (Editor.Notation = NotationMarkdown) and RegEx.IsMatch(s, '^ {0,3}(```|~~~)', False, False) then
      inFence := not inFence
    else if (not inFence) and (RegEx.Match(s, pattern, False, False) <> '') then
    begin
      marks := RegEx.GroupValue(1);
      title := RegEx.Replace(RegEx.GroupValue(2), '^\d+(\.\d+)*\.?\s+', '', False, False);
      level := Length(marks);
      counters[level] := counters[level] + 1;
      for k := level + 1 to 6 do
        counters[k] := 0;
      number := '';
      for k := 1 to level do
        number := number + IntToStr(counters[k]) + '.';
      Editor.SetLine(i, marks + ' ' + number + ' ' + title);
    end;
  end;
end.
