var
  first, last, k, n, columns, row, total: Integer;
  cells: array of String;
  starts: array of Integer;
  s, c, cell, line, table: String;
  quoted: Boolean;
begin
  first := Editor.BlockBegin.Y;
  last := Editor.BlockEnd.Y;
  if (last > first) and (Editor.BlockEnd.X = 1) then
    last := last - 1;
  SetLength(starts, last - first + 2);
  columns := 0;
  total := 0;
  for row := 0 to last - first do
  begin
    starts[row] := total;
    s := Editor.GetLine(first + row);
    n := 0;
    cell := '';
    quoted := False;
    k := 1;
    while k <= Length(s) + 1 do
    begin
      if k <= Length(s) then
        c := Copy(s, k, 1)
      else
        c := ',';
      if quoted then
      begin
        if (c = '"') and (Copy(s, k + 1, 1) = '"') then
        begin
          cell := cell + '"';
          k := k + 1;
        end
        else if c = '"' then
          quoted := False
        else
          cell := cell + c;
      end
      else if (c = '"') and (Trim(cell) = '') then
      begin
        quoted := True;
        cell := '';
      end
      else if c = ',' then
      begin
        SetLength(cells, total + 1);
        cells[total] := Trim(cell);
        total := total + 1;
        n := n + 1;
        cell := '';
      end
      else
        cell := cell + c;
      k := k + 1;
    end;
    if n > columns then
      columns := n;
  end;

  starts[last - first + 1] := total;
  table := '';
  for row := 0 to last - first do
  begin
    line := '|';
    for k := 0 to columns - 1 do
    begin
      if starts[row] + k < starts[row + 1] then
        cell := cells[starts[row] + k]
      else
        cell := '';
      if Editor.Notation = NotationPukiWiki then
        line := line + cell + '|'
      else
        line := line + ' ' + cell + ' |';
    end;
    if (row = 0) and (Editor.Notation = NotationPukiWiki) then
      line := line + 'h';
    if row > 0 then
      table := table + #13#10;
    table := table + line;
    if (row = 0) and (Editor.Notation <> NotationPukiWiki) then
    begin
      line := '|';
      for k := 1 to columns do
        line := line + ' --- |';
      table := table + #13#10 + line;
    end;
  end;
  Editor.SelectRange(first, 1, last, Length(Editor.GetLine(last)) + 1);
  Editor.SelText := table;
end.
