#pragma once
// The table engines the program loads by name. There is one engine underneath (DBF tables, DBT
// memos, NTX indexes); the names exist because start-up loads them, the year transfer opens
// files "through" one of them by name, and a published function asks whether a name is loaded.
// Components: "DBFDBE", "NTXDBE", "FOXDBE", "CDXDBE", "ADSDBE"; compounds: "DBFNTX" (from
// "DBFDBE" and "NTXDBE") and "FOXCDX" (from "FOXDBE" and "CDXDBE"). A hidden component serves
// only as a part of a compound. Names compare exactly (case and blanks count).
// Process-wide state, safe to use from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace kirav::xbase::engines {

struct Engine {
  std::string name;
  bool hidden = false;
  bool compound = false;
  bool operator==(const Engine&) const = default;
};

// Loads a component; false for an unknown name or a load made to fail. Loading a loaded
// component again changes nothing and succeeds.
bool load(std::string_view name, bool hidden);
// Builds a compound from its two loaded components; false otherwise.
bool build(std::string_view compound, std::string_view table, std::string_view index);
// Makes a loaded, visible engine the default; false (default unchanged) otherwise.
bool setDefault(std::string_view name);
// The engine a table open without a name uses ("" before any was set).
std::string defaultEngine();
// Every loaded engine in load order, hidden ones included.
std::vector<Engine> loaded();
bool isLoaded(std::string_view name);
// True when name is an engine a table open may name: loaded and visible.
bool usable(std::string_view name);

// Tests: makes the next loads of name fail; reset forgets every engine and failure.
void failLoad(std::string_view name);
void reset();

}  // namespace kirav::xbase::engines
