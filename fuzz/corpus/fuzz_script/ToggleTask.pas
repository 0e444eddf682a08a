var
  first, last, i: Integer;
  s: String;
begin
  first := Editor.BlockBegin.Y;
  last := Editor.BlockEnd.Y;
  if (last > first) and (Editor.BlockEnd.X = 1) then
    last := last - 1;
  for i := first to last do
  begin
    s := Editor.GetLine(i);
    if RegEx.IsMatch(s, '^\s*([-*+]|\d+[.)]) \[ \]', False, False) then
      Editor.SetLine(i, RegEx.Replace(s, '^(\s*(?:[-*+]|\d+[.)]) )\[ \]', '$1[x]', False, False))
    else if RegEx.IsMatch(s, '^\s*([-*+]|\d+[.)]) \[[xX]\]', False, False) then
      Editor.SetLine(i, RegEx.Replace(s, '^(\s*(?:[-*+]|\d+[.)]) )\[[xX]\]', '$1[ ]', False, False))
    else if RegEx.IsMatch(s, '^\s*([-*+]|\d+[.)]) ', False, False) then
      Editor.SetLine(i, RegEx.Replace(s, '^(\s*(?:[-*+]|\d+[.)]) )', '$1[ ] ', False, False))
    else if Trim(s) <> '' then
      Editor.SetLine(i, '- [ ] ' + s);
  end;
end.
