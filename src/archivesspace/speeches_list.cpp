// The speeches list: the archival objects of a run of finding aids (the
// speeches series, a setting), each with its first dated range, its series,
// an identifier or its parent's title, its title and a description from its
// notes, as one TAB-separated table with a header.
//
// Per series the objects, their dates and their notes are read in one
// statement each. The notes are read by their stored type: "odd" notes give
// the identifier and the contents, "scopecontent" and (top-level series
// only) "processinfo" the scope.
#include <string>
#include <unordered_map>
#include <vector>

#include "archivesspace/note_json.h"
#include "archivesspace/special_routines.h"
#include "odbc/vger_reader_dll_class6.h"
#include "platform/ascii.h"
#include "platform/yield_hook.h"
#include "text/module_utils.h"
#include "text/percent.h"
#include "text/utf8_char_class.h"

namespace vellory {

namespace {

std::vector<std::string> Words(std::string text) {
  std::vector<std::string> words;
  std::string head;
  while (!text.empty()) {
    SplitOffHead(text, head, " ");
    if (!head.empty()) words.push_back(head);
  }
  return words;
}

std::string UpperAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// A note's text as the object's note list gives it: its own text without
// subnotes, the subnote's with one, else the subnotes joined by LF.
std::string NoteText(const ParsedNote& note) {
  if (note.Subnotes.empty()) return note.Content;
  std::string out;
  for (size_t i = 0; i < note.Subnotes.size(); ++i) {
    if (i > 0) out += '\n';
    out += note.Subnotes[i];
  }
  return out;
}

// The text from `from` on, cut before the first "</item" after it.
std::string ItemText(const std::string& text, size_t from) {
  if (from >= text.size()) return "";
  const size_t end = text.find("</item", from);
  return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

struct SpeechDate {
  std::string Begin, End, Expression;
};

// The description columns of one object from its notes, in order.
std::string Description(const std::vector<ParsedNote>* notes, bool processinfo_counts) {
  std::string contents, scope;
  if (notes != nullptr) {
    for (const ParsedNote& note : *notes) {
      const std::string type = UpperAscii(note.Type);
      if (type == "ODD") {
        const std::string text = NoteText(note);
        const size_t c = text.find("Contents:");
        if (c != std::string::npos) contents = ItemText(text, c);
      } else if (type == "PROCESSINFO" && processinfo_counts) {
        scope = "Processing information";
      } else if (type == "SCOPECONTENT") {
        scope = NoteText(note);
      }
    }
  }
  if (contents.empty()) return scope;
  if (scope.empty()) return contents;
  return AppendSentence(scope, contents);
}

std::string Identifier(const std::vector<ParsedNote>* notes) {
  std::string identifier;
  if (notes != nullptr)
    for (const ParsedNote& note : *notes) {
      if (UpperAscii(note.Type) != "ODD") continue;
      const std::string text = NoteText(note);
      const size_t i = text.find("Identifier:");
      if (i != std::string::npos) identifier = ItemText(text, i + 12);
    }
  return identifier;
}

}  // namespace

void SpecialRoutines::OutputBrantholmSpeeches(CaptionLabel* step, CaptionLabel* percent,
                                              const std::string& sTextToFind) {
  const std::vector<std::string> top_series = Words(settings_.SpeechesSeries);
  const std::vector<std::string> nested_series = Words(settings_.SpeechesNestedSeries);
  const size_t series_count = top_series.size() + nested_series.size();
  AtomicOutputStream out = OpenInFolder(sTextToFind, "BrantholmSpeeches (tab-delimited).txt");
  out << "Start\tEnd\tExpression\tSeries\tIdentifier\tTitle\tScope/contents\r\n";

  // The listed objects of one series: `from` names archival_object ao (and
  // its parent p for the nested series), `where` binds the resource id.
  auto list_series = [&](const std::string& series, const std::string& resource_id, bool nested) {
    const std::string from =
        nested ? "archival_object ao JOIN archival_object p ON p.id = ao.parent_id" : "archival_object ao";
    const std::string where =
        nested ? "p.root_record_id = ? AND p.parent_id IS NULL" : "ao.root_record_id = ? AND ao.parent_id IS NULL";
    std::unordered_map<std::string, SpeechDate> dates;
    ForEachRow(
        kSecond,
        "SELECT d.archival_object_id, hex(d.begin), hex(d.end), hex(d.expression) FROM " + from +
            " JOIN date d ON d.archival_object_id = ao.id WHERE " + where + " ORDER BY d.id",
        {resource_id}, {}, [&](int64_t) {
          const std::string begin = HexToText(Col(kSecond, 2));
          if (begin.empty()) return;
          dates.emplace(Col(kSecond, 1), SpeechDate{begin, HexToText(Col(kSecond, 3)), HexToText(Col(kSecond, 4))});
        });
    std::unordered_map<std::string, std::vector<ParsedNote>> notes;
    ForEachRow(kSecond,
               "SELECT n.archival_object_id, hex(n.notes) FROM " + from +
                   " JOIN note n ON n.archival_object_id = ao.id WHERE " + where + " ORDER BY n.id",
               {resource_id}, {},
               [&](int64_t) { notes[Col(kSecond, 1)].push_back(ParseNoteJson(HexToText(Col(kSecond, 2)), false)); });
    // The objects in their order (the nested ones by their parent's order).
    const std::string parent_columns = nested ? "hex(p.title)" : "''";
    const std::string order = nested ? "p.position, p.id, ao.position, ao.id" : "ao.position, ao.id";
    struct Row {
      std::string Id, Title, ParentTitle;
    };
    std::vector<Row> rows;
    ForEachRow(
        kSecond,
        "SELECT ao.id, hex(ao.title), " + parent_columns + " FROM " + from + " WHERE " + where + " ORDER BY " + order,
        {resource_id}, {}, [&](int64_t) {
          rows.push_back({Col(kSecond, 1), HexToText(Col(kSecond, 2)), HexToText(Col(kSecond, 3))});
        });
    SetCaption(percent, "0");
    int64_t v = 0;
    for (const Row& row : rows) {
      YieldToUi();
      SetCaption(percent, std::to_string(WholePercent(++v, static_cast<int64_t>(rows.size()))));
      auto d = dates.find(row.Id);
      auto n = notes.find(row.Id);
      const std::vector<ParsedNote>* object_notes = n == notes.end() ? nullptr : &n->second;
      const SpeechDate date = d == dates.end() ? SpeechDate{} : d->second;
      out << TabsAndLineBreaksAsBlanks(date.Begin) << '\t' << TabsAndLineBreaksAsBlanks(date.End) << '\t'
          << TabsAndLineBreaksAsBlanks(date.Expression) << '\t' << series << '\t'
          << TabsAndLineBreaksAsBlanks(nested ? row.ParentTitle : Identifier(object_notes)) << '\t'
          << TabsAndLineBreaksAsBlanks(row.Title) << '\t'
          << TabsAndLineBreaksAsBlanks(Description(object_notes, !nested)) << "\r\n";
    }
  };

  // A finding aid by its EAD identifier (the first by id when several share it).
  auto resource_of = [&](const std::string& ead) {
    Run(kFirst, "SELECT id FROM resource WHERE ead_id = ? ORDER BY id", {ead});
    return Fetch(kFirst) ? Col(kFirst, 1) : std::string();
  };

  size_t counted = 0;
  for (const std::string& series : top_series) {
    YieldToUi();
    const std::string resource_id = resource_of(series);
    ++counted;
    SetCaption(step,
               "List for " + series + " (" + std::to_string(counted) + " of " + std::to_string(series_count) + ")");
    SetCaption(percent, "0");
    if (!resource_id.empty()) list_series(series, resource_id, false);
  }
  for (const std::string& series : nested_series) {
    YieldToUi();
    const std::string resource_id = resource_of(series);
    ++counted;
    if (!resource_id.empty()) list_series(series, resource_id, true);
  }
  for (Slot s : {kFirst, kSecond})
    if (sets_[s] > 0) reader_.ReleaseResultSet(sets_[s]);
  out.close();
  if (!out) throw SpecialRoutineError("The speeches list could not be written whole.");
}

}  // namespace vellory
