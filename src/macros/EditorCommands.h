#pragma once

#include <string_view>
#include <vector>

#include "macros/MacroEditor.h"
#include "wiki/Notation.h"

namespace brisko::macros {

// The editor's numbered commands, as scripts name them.
enum EditorCommand : int {
  ecLeft = 1,
  ecRight = 2,
  ecUp = 3,
  ecDown = 4,
  ecWordLeft = 5,
  ecWordRight = 6,
  ecLineStart = 7,
  ecLineEnd = 8,
  ecPageUp = 9,
  ecPageDown = 10,
  ecPageLeft = 11,
  ecPageRight = 12,
  ecPageTop = 13,
  ecPageBottom = 14,
  ecEditorTop = 15,
  ecEditorBottom = 16,
  ecGotoXY = 17,
  ecSelection = 100,  // added to a movement, the movement extends the selection
  ecSelLeft = 101,
  ecSelRight = 102,
  ecSelUp = 103,
  ecSelDown = 104,
  ecSelWordLeft = 105,
  ecSelWordRight = 106,
  ecSelLineStart = 107,
  ecSelLineEnd = 108,
  ecSelPageUp = 109,
  ecSelPageDown = 110,
  ecSelPageLeft = 111,
  ecSelPageRight = 112,
  ecSelPageTop = 113,
  ecSelPageBottom = 114,
  ecSelEditorTop = 115,
  ecSelEditorBottom = 116,
  ecSelGotoXY = 117,
  ecSelectColumn = 150,
  ecSelColumnLeft = 151,
  ecSelColumnRight = 152,
  ecSelColumnUp = 153,
  ecSelColumnDown = 154,
  ecSelColumnPageUp = 159,
  ecSelColumnPageDown = 160,
  ecSelWord = 198,
  ecSelectAll = 199,
  ecCopy = 201,
  ecScrollUp = 211,
  ecScrollDown = 212,
  ecScrollLeft = 213,
  ecScrollRight = 214,
  ecInsertMode = 221,
  ecOverwriteMode = 222,
  ecToggleMode = 223,
  ecMatchBracket = 250,
  ecSelMatchBracket = 251,
  ecCommentBlock = 260,
  ecNextChange = 270,
  ecPreviousChange = 271,
  ecGotoMarker0 = 301,
  ecGotoMarker9 = 310,
  ecSetMarker0 = 351,
  ecSetMarker9 = 360,
  ecZoomIn = 401,
  ecZoomOut = 402,
  ecZoomReset = 403,
  ecGotFocus = 480,
  ecLostFocus = 481,
  ecContextHelp = 490,
  ecDeleteLastChar = 501,
  ecDeleteChar = 502,
  ecDeleteWord = 503,
  ecDeleteLastWord = 504,
  ecDeleteBOL = 505,
  ecDeleteEOL = 506,
  ecDeleteLine = 507,
  ecClearAll = 508,
  ecLineBreak = 509,
  ecInsertLine = 510,
  ecChar = 511,
  ecImeStr = 550,
  ecUndo = 601,
  ecRedo = 602,
  ecCut = 603,
  ecPaste = 604,
  ecBlockIndent = 610,
  ecBlockUnindent = 611,
  ecTab = 612,
  ecShiftTab = 613,
  ecUpperCase = 620,
  ecLowerCase = 621,
  ecToggleCase = 622,
  ecTitleCase = 623,
  ecString = 630,
  ecAutoCompletion = 650,
  ecCopyLineUp = 661,
  ecCopyLineDown = 662,
  ecMoveLineUp = 663,
  ecMoveLineDown = 664,
  ecFoldAll = 701,
  ecUnfoldAll = 702,
  ecFoldNearest = 705,
  ecUnfoldNearest = 706,
  ecFoldLevel1 = 711,
  ecFoldLevel2 = 712,
  ecFoldLevel3 = 713,
  ecUnfoldLevel1 = 721,
  ecUnfoldLevel2 = 722,
  ecUnfoldLevel3 = 723,
  ecFoldRegions = 731,
  ecUnfoldRegions = 732,
  ecCancelSelections = 800,
  ecDeleteSelections = 801,
  ecSelMatchingText = 802,
  ecCaretsAtLineEnds = 803,
  ecUserFirst = 1001,
};

// Page notations as scripts number them (not as pages store them), from the table of notations.
enum ScriptNotation : int {
  NotationMarkdown = FindNotation(TNotation::Markdown)->ScriptConstant,
  NotationPukiWiki = FindNotation(TNotation::Pukiwiki)->ScriptConstant,
  NotationText = FindNotation(TNotation::Text)->ScriptConstant
};

struct TApiConstant {
  std::string_view Name;
  int Value;
};
// The integer constants of the "Api" unit: the three notations and every editor command.
const std::vector<TApiConstant>& ApiConstants();

// Runs a command that needs only the text, the caret and the selection: caret movement (alone or
// extending the selection), selecting, deleting, line editing, indenting, letter case, copying and
// moving lines, bracket matching. False for every other command (undo, clipboard, bookmarks, view,
// folding, commands that need an argument), which the editor handles or ignores itself.
bool RunTextCommand(IMacroEditor& editor, int command);

// Places of the text, shared by the editor commands and the script interface.
int LineLength(const IMacroEditor& editor, int line);  // in UTF-16 units
TTextPos ClampPos(const IMacroEditor& editor, TTextPos pos);
TTextPos EndOfText(const IMacroEditor& editor);
// Removes a line with its line break (the only line is emptied); the caret goes to its start.
void DeleteWholeLine(IMacroEditor& editor, int line);

}  // namespace brisko::macros
