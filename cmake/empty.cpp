// Placeholder source for a subsystem whose logic has not landed yet.
