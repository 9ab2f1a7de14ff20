#pragma once
// The control of the fake report engine library "FRsyst.DLL" (fake_report_engine.cpp), which
// exports every entry point of the binding. A test loads the same file with dlopen and finds
// these by name; the state lives in the library, so each test uses its own copy of the file.
//
// Each entry call is logged as one line: the entry, its arguments and the named values it sees,
// e.g.  SetWorkArea("a","b",0,1) tmp_Params={1,"x"}
// then one line per scripted action with its status (0 ok, 1 absent, 2 failed) and result:
//   > set tmp_RetVal "x" = 0      > item tmp_Param 2 n:7 = 0      > call DONOTHING = 0 NIL
// Values render as NIL, 12.5, "text", .T./.F., D20261231, {..}.
//
// Scripts: fake_script(entry, actions) queues actions for the next call of entry (one queue item
// per call); actions are separated by '|':
//   set NAME VALUE | item NAME POSITION VALUE | get NAME | call FUNCTION [VALUE ...]
// VALUE: nil, n:<number>, t:<text without blanks>, l:1 / l:0, d:YYYYMMDD.
extern "C" {
typedef void (*FakeResetFn)();
typedef void (*FakeAnswerFn)(double answer);
typedef void (*FakeScriptFn)(const char* entry, const char* actions);
typedef const char* (*FakeLogFn)();
}
