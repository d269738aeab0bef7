#pragma once

// Lets the heap of the process be backed by transparent huge pages where the
// system hands them out only on request. Reading a large text and building
// its searchable copy touches thousands of fresh 4 KB pages, and on a
// virtual machine each first touch is expensive; a 2 MB page takes the place
// of 512 of them. The C library asks for huge pages for its heap only when
// told so as the process starts, so the program starts itself again, once,
// as the same process (same PID, same arguments) with that setting added to
// any the user gave. Nothing happens when huge pages are off, always on, or
// the setting is already there (a choice of the user is kept). Call first
// thing in main, before anything else has run.
void UseHugePagesForHeap(char** argv);
