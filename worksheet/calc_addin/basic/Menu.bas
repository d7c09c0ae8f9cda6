REM The Quorbit menu: each routine asks for a procedure's ranges and values and runs it through the
REM macro service, outside formula evaluation. Cancel ends it before anything is changed.
REM This is the module's fixed part (the extension's Basic library QuorbitMenu, module Menu); the build
REM appends one routine per procedure, generated from worksheet/exports/exports.table.
Option Explicit

Private Cancelled As Boolean

Private Function SelectedAddress() As String
  SelectedAddress = ""
  On Error Resume Next
  SelectedAddress = Join(Split(ThisComponent.CurrentSelection.AbsoluteName, "$"), "")
End Function

Private Function AskRange(title As String, prompt As String) As Object
  Dim answer As String, sheetName As String, address As String, dot As Integer
  answer = InputBox(prompt, title, SelectedAddress())
  If answer = "" Then
    Cancelled = True
    Exit Function
  End If
  answer = Join(Split(answer, "$"), "")
  dot = InStr(answer, ".")
  If dot > 0 Then
    sheetName = Left(answer, dot - 1)
    address = Mid(answer, dot + 1)
    AskRange = ThisComponent.Sheets.getByName(sheetName).getCellRangeByName(address)
  Else
    AskRange = ThisComponent.CurrentController.ActiveSheet.getCellRangeByName(answer)
  End If
End Function

Private Function AskValue(title As String, prompt As String, proposal As String) As String
  AskValue = InputBox(prompt, title, proposal)
  If AskValue = "" Then Cancelled = True
End Function

REM Asks until the answer is a number in the office's locale setting (0,5 in German); a refusal names
REM the field, and the question comes again with the answer proposed.
Private Function AskNumber(title As String, prompt As String, field As String, proposal As String) As Variant
  Dim answer As String, number As Variant, dialogs As Object
  dialogs = createUnoService("org.quorbit.QuorbitDialogs")
  answer = proposal
  Do
    answer = InputBox(prompt, title, answer)
    If answer = "" Then
      Cancelled = True
      Exit Function
    End If
    number = dialogs.readNumber(title, field, answer)
  Loop While IsEmpty(number)
  AskNumber = number
End Function

REM Writes a result (a value, or an array of rows) into the sheet from (column, row) on; gives the
REM number of columns it took.
Private Function PutResult(sheet As Object, column As Long, row As Long, result As Variant) As Long
  Dim i As Long, j As Long, cells As Variant, width As Long
  PutResult = 0
  If IsEmpty(result) Then Exit Function
  If Not IsArray(result) Then
    If VarType(result) = 8 Then
      sheet.getCellByPosition(column, row).String = result
    Else
      sheet.getCellByPosition(column, row).Value = result
    End If
    PutResult = 1
    Exit Function
  End If
  For i = LBound(result) To UBound(result)
    cells = result(i)
    For j = LBound(cells) To UBound(cells)
      If VarType(cells(j)) = 8 Then
        sheet.getCellByPosition(column + j - LBound(cells), row + i - LBound(result)).String = cells(j)
      ElseIf Not IsEmpty(cells(j)) Then
        sheet.getCellByPosition(column + j - LBound(cells), row + i - LBound(result)).Value = cells(j)
      End If
    Next j
    If UBound(cells) - LBound(cells) + 1 > width Then width = UBound(cells) - LBound(cells) + 1
  Next i
  PutResult = width
End Function

REM Opens the help page that ships in the extension (in the desktop's web browser, else in the office).
Sub QuorbitHelp
  createUnoService("org.quorbit.QuorbitMacros").trigger("help")
End Sub
