// The "map" mode of vellory-marc: one public member of the record class
// applied to each line of its input.
//
//   vellory-marc map MEMBER [--sort] [INPUT]
//
// Each input line holds the member's arguments separated by TABs (a missing
// argument is empty); "$" stands for the subfield delimiter in both the
// arguments and the results. One result is printed per line. With --sort
// the input lines themselves are printed, in the stable order of their
// results: a shelf list in shelf order by its sorting forms.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vellory {

class Utf8MarcRecordClass;

struct MapMember {
  std::string_view Name;
  // The arguments the member reads from a line, in order.
  std::string_view Arguments;
  std::function<std::string(Utf8MarcRecordClass&, const std::vector<std::string>&)> Apply;
};

// Every member the map mode serves, in name order.
const std::vector<MapMember>& MapMembers();

struct MapOptions {
  std::string Member;
  bool Sort = false;
  std::string InputPath;
};

// Adds the mode and its options to the program's command line; its help
// lists the members.
CLI::App* AddMapMode(CLI::App& app, MapOptions& options);

// Runs the map mode; the exit status (2: no such member, or the input or
// output could not be used).
int RunMap(const MapOptions& options, std::FILE* in, std::FILE* out, std::FILE* err);

}  // namespace vellory
