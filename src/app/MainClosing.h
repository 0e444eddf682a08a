#pragma once

namespace brisko {

class TfrmMain;

// Before the main window closes or leaves its wiki, the editor's text is saved. When it cannot
// be (the save failed, or a question on the way was declined), the text goes to the recovery
// journal at once, and on closing the user chooses between closing, with the text offered the
// next time the wiki opens, and going back to the editor.

// True when the window may close; false leaves the editor shown with its text.
bool MayCloseWithEditorText(TfrmMain& window);
// Saves the editor's text as the wiki is left; what cannot be saved is kept in the journal.
void SaveEditorTextOnLeaving(TfrmMain& window);

}  // namespace brisko
