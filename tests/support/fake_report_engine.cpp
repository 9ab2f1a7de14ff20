// A report engine library for the tests: every entry point of the binding, logging its calls
// and doing what the test scripts (fake_report_engine.h). Links nothing of the program.
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "documents/report_engine_abi.h"

namespace {

// Each entry call and each scripted action appends one line here; fake_log hands out a pointer
// into this string, which is valid only until the next append or reset.
std::string gLog;
// Returned by every entry call; fake_answer sets it and fake_reset puts it back to 0.
double gAnswer = 0;
// One FIFO of action strings per entry name; each call of that entry consumes at most one item.
std::map<std::string, std::deque<std::string>> gScripts;

// Formats a value the way the log shows it; lists recurse, so a list of number 1 and text x
// renders {1,"x"}. Numbers use %g, so 12.5 gives "12.5" and 1e20 gives "1e+20".
std::string render(const FrValue& v) {
  char buf[64];
  switch (v.type) {
    case FR_NUMBER:
      std::snprintf(buf, sizeof buf, "%g", v.number);
      return buf;
    case FR_TEXT:
      return std::string("\"") + (v.text ? v.text : "") + "\"";
    case FR_LOGICAL:
      // Logical values travel in the number field; any nonzero number counts as true.
      return v.number != 0 ? ".T." : ".F.";
    case FR_DATE:
      return std::string("D") + (v.text ? v.text : "");
    case FR_LIST: {
      std::string out = "{";
      for (int i = 0; i < v.count; ++i) out += (i ? "," : "") + render(v.items[i]);
      return out + "}";
    }
    // FR_NIL and any unknown type both render NIL.
    default:
      return "NIL";
  }
}

// Parsed values keep their text here until the next call.
std::deque<std::string> gTexts;

// Turns one script token into a value by its prefix; a token with no known prefix, "nil" included,
// stays FR_NIL. For example, "l:yes" is false, because only the exact token "l:1" is true.
FrValue parse(const std::string& s) {
  FrValue v{FR_NIL, 0, nullptr, nullptr, 0};
  // rfind(prefix, 0) == 0 is a starts-with test; it only looks at position 0.
  if (s.rfind("n:", 0) == 0) {
    v.type = FR_NUMBER;
    // atof yields 0 for text it cannot read, so "n:abc" becomes the number 0.
    v.number = std::atof(s.c_str() + 2);
  } else if (s.rfind("t:", 0) == 0) {
    v.type = FR_TEXT;
    // A deque keeps the addresses of earlier elements on emplace_back, so this c_str pointer stays
    // valid while the host reads the value.
    v.text = gTexts.emplace_back(s.substr(2)).c_str();
  } else if (s.rfind("l:", 0) == 0) {
    v.type = FR_LOGICAL;
    v.number = s == "l:1" ? 1 : 0;
  } else if (s.rfind("d:", 0) == 0) {
    v.type = FR_DATE;
    v.text = gTexts.emplace_back(s.substr(2)).c_str();
  }
  return v;
}

// Splits one action into verb, name and further words, calls the matching host callback, and logs
// it. For example, "item tmp_Param 2 n:7" calls setItem(context, "tmp_Param", 2, number 7) and
// logs "> item tmp_Param 2 n:7 = 0".
void act(const FrHost* host, const std::string& action) {
  std::istringstream in(action);
  std::string verb, name;
  in >> verb >> name;
  std::vector<std::string> rest;
  for (std::string w; in >> w;) rest.push_back(w);
  std::string line = "> " + verb + " " + name;
  for (const auto& w : rest) line += " " + w;
  line += " = ";
  // An unknown verb or a wrong word count never reaches the host and is logged with status -1.
  int status = -1;
  std::string result;
  if (verb == "set" && rest.size() == 1) {
    const FrValue v = parse(rest[0]);
    status = host->setValue(host->context, name.c_str(), &v);
  } else if (verb == "item" && rest.size() == 2) {
    const FrValue v = parse(rest[1]);
    status = host->setItem(host->context, name.c_str(), std::atoi(rest[0].c_str()), &v);
  } else if (verb == "get") {
    FrValue v{};
    status = host->getValue(host->context, name.c_str(), &v);
    // The value is rendered only on FR_OK; for other statuses the log carries the status alone.
    if (status == FR_OK) result = " " + render(v);
  } else if (verb == "call") {
    std::vector<FrValue> args;
    for (const auto& a : rest) args.push_back(parse(a));
    FrValue r{};
    status = host->callFunction(host->context, name.c_str(), static_cast<int>(args.size()),
                                args.data(), &r);
    if (status == FR_OK) result = " " + render(r);
  }
  gLog += line + std::to_string(status) + result + "\n";
}

// Shared body of every exported entry. It logs the name and the rendered arguments, then probes
// the five tmp_ names through getValue and appends those that answer FR_OK. Next it runs this
// entry's next queued script, and finally returns gAnswer.
double entry(const char* name, const FrHost* host, int argc, const FrValue* argv) {
  std::string line = std::string(name) + "(";
  for (int i = 0; i < argc; ++i) line += (i ? "," : "") + render(argv[i]);
  line += ")";
  for (const char* v : {"tmp_Param", "tmp_Params", "tmp_ParamA", "tmp_ParamB", "tmp_RetVal"}) {
    FrValue seen{};
    if (host->getValue(host->context, v, &seen) == FR_OK)
      line += std::string(" ") + v + "=" + render(seen);
  }
  gLog += line + "\n";
  // operator[] creates an empty queue for an entry that was never scripted, so such entries only
  // log.
  auto& queue = gScripts[name];
  if (!queue.empty()) {
    // Copied before pop_front, which destroys the front string.
    const std::string actions = queue.front();
    queue.pop_front();
    std::string::size_type start = 0;
    // Splits on '|': "set a n:1|get a" runs "set a n:1" and then "get a". A trailing bar yields an
    // empty last piece, which the blank check below skips.
    while (start <= actions.size()) {
      const auto bar = actions.find('|', start);
      const std::string one =
          actions.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
      // Pieces holding only spaces are skipped; leading spaces elsewhere are harmless because the
      // stream extraction in act skips them.
      if (one.find_first_not_of(' ') != std::string::npos) act(host, one);
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
  }
  return gAnswer;
}

}  // namespace

extern "C" {

// Clearing gTexts also drops the storage behind text values parsed earlier.
__attribute__((visibility("default"))) void fake_reset() {
  gLog.clear();
  gAnswer = 0;
  gScripts.clear();
  gTexts.clear();
}
__attribute__((visibility("default"))) void fake_answer(double answer) { gAnswer = answer; }
// Each call queues one item, so the entry's N-th call runs the N-th queued item.
__attribute__((visibility("default"))) void fake_script(const char* entryName,
                                                        const char* actions) {
  gScripts[entryName].push_back(actions);
}
__attribute__((visibility("default"))) const char* fake_log() { return gLog.c_str(); }

// Defines an exported C function with the binding's signature; #name passes the entry's own name
// to entry, so log lines and script lookups use it.
#define FR_ENTRY(name)                                                             \
  __attribute__((visibility("default"))) double name(const FrHost* host, int argc, \
                                                     const FrValue* argv) {        \
    return entry(#name, host, argc, argv);                                         \
  }

// Each line exports one entry point; all of them behave alike apart from their name.
FR_ENTRY(InitSyst)
FR_ENTRY(FrNotifyError)
FR_ENTRY(SetIcon)
FR_ENTRY(SetTitle)
FR_ENTRY(SetVisualActions)
FR_ENTRY(LoadLangRes)
FR_ENTRY(CloseSyst)
FR_ENTRY(GetProperty)
FR_ENTRY(SetProperty)
FR_ENTRY(SetEventHandler)
FR_ENTRY(AddFunction)
FR_ENTRY(ShowReport)
FR_ENTRY(ShowPreparedReport)
FR_ENTRY(PrepareReport)
FR_ENTRY(DesignReport)
FR_ENTRY(LoadFromFile)
FR_ENTRY(SaveToFile)
FR_ENTRY(Clear)
FR_ENTRY(Print)
FR_ENTRY(GetErrors)
FR_ENTRY(DoExport)
FR_ENTRY(LoadStyleSheet)
FR_ENTRY(AddVariable)
FR_ENTRY(SetVariable)
FR_ENTRY(GetVariable)
FR_ENTRY(DeletVariable)
FR_ENTRY(DeletCategory)
FR_ENTRY(SetScriptVar)
FR_ENTRY(GetScriptVar)
FR_ENTRY(Calc)
FR_ENTRY(SetWorkArea)
FR_ENTRY(SetMasterDetail)
FR_ENTRY(SetResyncPair)
FR_ENTRY(SetUserDataSet)
FR_ENTRY(SetFieldAliases)
FR_ENTRY(Resync)
FR_ENTRY(ClearMasterDetail)
FR_ENTRY(ClearResyncPair)
FR_ENTRY(RemoveDataSet)
FR_ENTRY(ClearDataSets)
FR_ENTRY(SetADOConnectStr)
FR_ENTRY(SetADOConnectPartStr)
FR_ENTRY(SetConvertNulls)
FR_ENTRY(SetDoublePass)
FR_ENTRY(SetPrintIfEmpty)
FR_ENTRY(SetSilentMode)
FR_ENTRY(SetNewSilentMode)
FR_ENTRY(SetMaxMemSize)
FR_ENTRY(SetTempDir)
FR_ENTRY(SetUseFileCache)
FR_ENTRY(SetCopies)
FR_ENTRY(SetCollate)
FR_ENTRY(SetPageNumbers)
FR_ENTRY(SetPrinter)
FR_ENTRY(SetPrintPages)
FR_ENTRY(SetShowDialog)
FR_ENTRY(SetReverse)
FR_ENTRY(ClearOptions)
FR_ENTRY(SetAllowEdit)
FR_ENTRY(SetButtons)
FR_ENTRY(SetDoubleBuffered)
FR_ENTRY(SetMaximized)
FR_ENTRY(SetBounds)
FR_ENTRY(SetOutlineVisible)
FR_ENTRY(SetOutlineExpand)
FR_ENTRY(SetOutlineWidth)
FR_ENTRY(SetShowCaptions)
FR_ENTRY(SetZoom)
FR_ENTRY(SetZoomMode)
FR_ENTRY(SetAuthor)
FR_ENTRY(SetCompressed)
FR_ENTRY(SetCreateDate)
FR_ENTRY(SetLastChange)
FR_ENTRY(SetDescription)
FR_ENTRY(SetInitString)
FR_ENTRY(SetName)
FR_ENTRY(SetPassword)
FR_ENTRY(SetVersion)

}  // extern "C"
