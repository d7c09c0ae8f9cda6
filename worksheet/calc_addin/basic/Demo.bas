REM The buttons of the demo workbook's sheet Fit.
REM Fits the curve of the sheet Fit: WS_Simplex moves the parameters in F2:F3 to the smallest
REM sum of squares in F5, recalculating the sheet at every trial.
Sub FitDemo
  Dim quorbit As Object, sheet As Object
  sheet = FitSheet()
  If IsNull(sheet) Then Exit Sub
  quorbit = createUnoService("org.quorbit.QuorbitMacros")
  quorbit.WS_Simplex(sheet.getCellRangeByName("F5"), sheet.getCellRangeByName("F2:F3"), 2000, 1E-10)
End Sub

REM Puts the parameters back at their start values.
Sub ResetDemo
  Dim sheet As Object
  sheet = FitSheet()
  If IsNull(sheet) Then Exit Sub
  sheet.getCellRangeByName("F2").Value = 5
  sheet.getCellRangeByName("F3").Value = 1
End Sub

REM The sheet Fit of the workbook in front, else of the first open workbook that has one.
Function FitSheet() As Object
  Dim documents As Object, document As Object
  FitSheet = Nothing
  If HasFitSheet(ThisComponent) Then
    FitSheet = ThisComponent.Sheets.getByName("Fit")
    Exit Function
  End If
  documents = StarDesktop.Components.createEnumeration()
  Do While documents.hasMoreElements()
    document = documents.nextElement()
    If HasFitSheet(document) Then
      FitSheet = document.Sheets.getByName("Fit")
      Exit Function
    End If
  Loop
End Function

Function HasFitSheet(document) As Boolean
  HasFitSheet = False
  If IsNull(document) Or IsEmpty(document) Then Exit Function
  If Not HasUnoInterfaces(document, "com.sun.star.sheet.XSpreadsheetDocument") Then Exit Function
  HasFitSheet = document.Sheets.hasByName("Fit")
End Function
