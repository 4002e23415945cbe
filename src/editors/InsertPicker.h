#pragma once
// The action-target picker for an editor's own insert step (a line that
// is not one of TEditorLines' sections), called inside the step's guard.
#include "actions/frInsertMember.h"

// nullptr after the message "DataSet is niet compleet. Je kan op dit moment
// niet invoegen." when the editor's rows are not complete; throws when the
// program has no picker (the guard logs it).
TframeInsertMember *InsertPicker();
