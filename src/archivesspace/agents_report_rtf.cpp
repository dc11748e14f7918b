/*
 * Turns one agent's record into RTF paragraphs, returned as strings. AgentEntryRtf passes names,
 * resource lines and notes through MarkedTextToRtf, which escapes them and adds the emphasis
 * codes, and then places each result in a paragraph template with RtfTemplateLine, which escapes
 * nothing. That order must hold, since text placed unescaped could bring in braces or control
 * words of its own. AgentReportRtfStart leaves the document's outer group open, so the entries
 * have to be followed by AgentReportRtfEnd.
 */
#include "archivesspace/agents_report_rtf.h"

#include "archivesspace/as_text_rtf.h"

namespace vellory {

const char* const kAgentHeadingTemplate =
    "\\pard \\f0\\ltrpar\\ql \\fi0\\li0\\ri0\\widctlpar\\tx0\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright"
    "\\rin0\\lin0\\itap0\\pararsid6558297 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\fs28\\insrsid16200954 %%TEXT%%\\par }";
// Indents are in twips: \li500 with \fi-250 starts the first line at 250 and wrapped lines at 500.
// No size is given, so the \fs20 that ends AgentReportRtfStart applies, which is 10 points.
const char* const kAgentResourceTemplate =
    "\\pard \\f0\\ltrpar\\ql \\fi-250\\li500\\ri0\\widctlpar\\tx0\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright"
    "\\rin0\\lin500\\itap0\\pararsid6558297 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\insrsid15145195 %%TEXT%%\\par }";
const char* const kAgentNoteTemplate =
    "\\pard \\f0\\ltrpar\\ql \\fi0\\li250\\ri0\\widctlpar\\tx0\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright"
    "\\rin0\\lin250\\itap0\\pararsid6558297 {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\fs20\\insrsid16200954 %%TEXT%%\\par }";

std::string AgentReportRtfStart() {
  std::string s = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\formshade\\deflang1033";
  s += "{\\stylesheet {\\ql \\li0\\ri0\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0"
       "\\itap0 \\fs24\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033 \\snext0 Normal;}{\\*\\cs10 \\additive "
       "\\ssemihidden Default Paragraph Font;}{\\*\\ts11\\tsrowd\\trftsWidthB3\\trpaddl108\\trpaddr108\\trpaddfl3"
       "\\trpaddft3\\trpaddfb3\\trpaddfr3\\trcbpat1\\trcfpat1\\tblind0\\tblindtype3\\tscellwidthfts0\\tsvertalt"
       "\\tsbrdrt\\tsbrdrl\\tsbrdrb\\tsbrdrr\\tsbrdrdgl\\tsbrdrdgr\\tsbrdrh\\tsbrdrv \\ql \\li0\\ri0\\widctlpar"
       "\\wrapdefault\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 \\fs20\\lang1024\\langfe1024\\cgrid"
       "\\langnp1024\\langfenp1024 \\snext11 \\ssemihidden Normal Table;}}";
  s += "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
       "{\\f1\\fmodern\\frpq1\\fcharset0 Courier New;}}";
  s += "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green255\\blue255;\\red0\\green255\\blue0;"
       "\\red255\\green0\\blue255;\\red255\\green0\\blue0;\\red255\\green255\\blue0;\\red255\\green255\\blue255;"
       "\\red0\\green0\\blue128;\\red0\\green128\\blue128;\\red0\\green128\\blue0;\\red128\\green0\\blue128;"
       "\\red128\\green0\\blue0;\\red128\\green128\\blue0;\\red128\\green128\\blue128;\\red192\\green192\\blue192;"
       "\\red225\\green255\\blue225;\\red225\\green255\\blue225;}";
  s += "\\viewkind4\\uc1\\pard\\plain \\ql \\fi-0\\li0\\ri0\\widctlpar\\wrapdefault\\aspalpha\\aspnum\\faauto"
       "\\adjustright\\rin0\\lin360\\itap0\\lang1033\\langfe1033\\cgrid\\langnp1033\\langfenp1033\\f1\\fs20 ";
  return s;
}

std::string RtfTemplateLine(std::string_view rtfTemplate, std::string_view text) {
  const size_t p = rtfTemplate.find("%%TEXT%%");
  if (p == std::string_view::npos) return "";
  std::string out(rtfTemplate.substr(0, p));
  out.append(text);
  out.append(rtfTemplate.substr(p + 8));
  return out;
}

namespace {

// Stand-ins for the codes, among the control characters that the input is
// cleared of first: 1 "\i ", 2 "\i0 ", 3 "\i1 ", 4 "\b1 ", 5 "\b0 ",
// 6 "\tab ", 7 "\line ".
const char* const kCodeTexts[] = {"\\i ", "\\i0 ", "\\i1 ", "\\b1 ", "\\b0 ", "\\tab ", "\\line "};

}  // namespace

// Escaping would turn the backslash of a real control word into text, so each code travels through
// Utf8TextToRtf as one control character and is spelled out afterwards: "{i1}T{i0}" becomes 1, T,
// 2 and then "\i T\i0 ".
std::string MarkedTextToRtf(std::string_view text, bool lineCodes) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    // Such characters in the data would otherwise come out as control words in the last loop.
    if (c >= '\x01' && c <= '\x07') continue;
    if (lineCodes && c == '\t')
      clean.push_back('\x06');
    else if (lineCodes && c == '\n')
      clean.push_back('\x07');
    else if (!(lineCodes && c == '\r'))
      clean.push_back(c);
  }
  EmphCodes codes;
  codes.MarkerOn = "\x01";
  codes.MarkerOff = "\x02";
  codes.ItalicOn = "\x03";
  // The same character as MarkerOff, because both kinds of italics end with "\i0 ".
  codes.ItalicOff = "\x02";
  codes.BoldOn = "\x04";
  codes.BoldOff = "\x05";
  const std::string escaped = Utf8TextToRtf(EmphTagsWithCodes(clean, codes));
  std::string out;
  out.reserve(escaped.size() + 16);
  for (char c : escaped) {
    // The character's value less 1 is the index, so the order of kCodeTexts must match the numbers
    // assigned above.
    if (c >= '\x01' && c <= '\x07')
      out += kCodeTexts[c - 1];
    else
      out.push_back(c);
  }
  return out;
}

namespace {

// Example: ["MS","101",null,null] loses its brackets, then both ",null" parts, then its quotes,
// and gives MS,101. A null in first place has no comma before it and stays.
std::string IdentifierShown(std::string s) {
  if (!s.empty() && s.front() == '[') s.erase(0, 1);
  if (!s.empty() && s.back() == ']') s.pop_back();
  for (size_t p; (p = s.find(",null")) != std::string::npos;) s.erase(p, 5);
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  s = s.substr(a, b - a);
  std::string out;
  for (char c : s)
    if (c != '"') out.push_back(c);
  return out;
}

}  // namespace

std::string AgentEntryRtf(const AgentReportEntry& e, bool withNotes) {
  std::string out;
  const std::string name = MarkedTextToRtf(e.SortName, false);
  const std::string heading =
      "\\b1 " + name + " [" + e.Kind +
      (e.ResourceCount == 1 ? std::string("; appears in 1 resource]")
                            : "; appears in " + std::to_string(e.ResourceCount) + " resources]") +
      "\\b0 ";
  out += RtfTemplateLine(kAgentHeadingTemplate, heading) + "\r\n";
  // Runs over the full count, not the stored entries, which may be fewer.
  for (int64_t i = 1; i <= e.ResourceCount; ++i) {
    // With 15 resources, ten lines are written and i = 11 writes "And 5 more"; 14 are not
    // truncated and are all listed.
    if (e.Truncated && i > 10) {
      out += RtfTemplateLine(kAgentResourceTemplate, "And " + std::to_string(e.ResourceCount - 10) + " more") + "\r\n";
      break;
    }
    if (static_cast<size_t>(i) > e.Resources.size()) break;
    const AgentResourceLine& r = e.Resources[static_cast<size_t>(i - 1)];
    const std::string line = MarkedTextToRtf(r.RepositoryCode + " ID: " + IdentifierShown(r.Identifier) +
                                                 " EAD: " + r.EadIdentifier + " " + r.Roles + " in: ",
                                             false) +
                             MarkedTextToRtf(r.Title, false);
    out += RtfTemplateLine(kAgentResourceTemplate, line) + "\r\n";
  }
  if (withNotes) {
    out += RtfTemplateLine(kAgentNoteTemplate, "") + "\r\n";
    for (const NoteRecord& n : e.Notes) {
      std::string text = MarkedTextToRtf(n.NoteText, true);
      // The search runs on the converted text, where the bracket and the quote still stand as they
      // were. Everything from there to the end goes; emphasis left open by the cut ends with the
      // template's group.
      const size_t author = text.find("[\"Author");
      if (author != std::string::npos) text.erase(author);
      out += RtfTemplateLine(kAgentNoteTemplate, text) + "\r\n";
    }
    out += RtfTemplateLine(kAgentNoteTemplate, "") + "\r\n";
  }
  return out;
}

}  // namespace vellory
