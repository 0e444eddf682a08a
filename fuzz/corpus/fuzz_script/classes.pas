var list := TStringList.Create;
try
  list.Add('b'); list.Add('a'); list.Sort;
  PrintLn(list.Text + IntToStr(list.Count));
finally
  list.Free;
end;
