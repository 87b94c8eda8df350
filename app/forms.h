#pragma once
// Puts the program together. The lower libraries learn what they need from the
// subsystems above them (installServices); the start-up and the main window get the
// windows of the subsystems (installForms).
void installServices();
void installForms();
