begin
  Editor.Insert(FormatDateTime('yyyy-mm-dd', Now));
end.
