/* The calling form between the program and the report engine library ("FRsyst.DLL"). Plain C:
 * the library includes this header and links nothing of the program.
 *
 * Every entry point is
 *   extern "C" double <entry>(const FrHost* host, int argc, const FrValue* argv);
 * and answers with a number. The host table is valid only during the call; the engine reads and
 * writes the program's named values (tmp_Param, tmp_Params, tmp_ParamA, tmp_ParamB, tmp_RetVal)
 * and calls the published functions (FNDBSTRUCT, CHECKDBELOADED, DONOTHING) through it. Every
 * other name is refused as absent. Values handed to the engine (arguments, what getValue and
 * callFunction fill in) stay valid until the entry point returns. */
#ifndef KIRAV_REPORT_ENGINE_ABI_H
#define KIRAV_REPORT_ENGINE_ABI_H

#ifdef __cplusplus
extern "C" {
#endif

enum FrType {
  FR_NIL = 0,
  FR_NUMBER = 1,  /* number */
  FR_TEXT = 2,    /* text: UTF-8, NUL-terminated */
  FR_LOGICAL = 3, /* number: 1 true, 0 false */
  FR_DATE = 4,    /* text: "YYYYMMDD", 8 blanks for the empty date */
  FR_LIST = 5     /* items, count */
};

typedef struct FrValue {
  int type;
  double number;
  const char* text;
  const struct FrValue* items;
  int count;
} FrValue;

/* Results of the call-backs. */
enum FrStatus {
  FR_OK = 0,
  FR_ABSENT = 1, /* no such value or function the engine may reach */
  FR_FAILED = 2  /* a run-time error; the program's error handler has had it */
};

typedef struct FrHost {
  void* context;
  int (*getValue)(void* context, const char* name, FrValue* out);
  /* Replaces the named value the program made for the call. */
  int (*setValue)(void* context, const char* name, const FrValue* value);
  /* Changes one element (from 1) of the list the named value holds: the caller's own list. */
  int (*setItem)(void* context, const char* name, int position, const FrValue* value);
  int (*callFunction)(void* context, const char* name, int argc, const FrValue* argv,
                      FrValue* result);
} FrHost;

typedef double (*FrEntry)(const FrHost* host, int argc, const FrValue* argv);

#ifdef __cplusplus
}
#endif

#endif
