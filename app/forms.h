#pragma once
// Hands the windows of the subsystems to the start-up and the main window. A register
// whose window is not part of the program yet keeps its button disabled.
void installForms();
