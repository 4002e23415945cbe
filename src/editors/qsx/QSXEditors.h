#pragma once
// The status module's editor (TQSX), registered with the dispatcher.
void RegisterQSXEditors();
