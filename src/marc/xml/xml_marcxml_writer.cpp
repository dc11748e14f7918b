// The MARCXML writer.
#include "marc/xml/xml_marcxml_writer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "marc/utf8_marc_record_class.h"
#include "marc/xml/xml_namespaces.h"
#include "marc/xml/xml_output.h"
#include "marc/xml/xml_text.h"

namespace vellory {

// Appends a document to a string piece by piece. Each piece after the head starts with its own CR
// LF and none ends with one, so head, bodies and tail must follow in that order, and bodies can be
// repeated between them. WriteMarcXmlDocument does this for one record. Start tags whose values
// need no escaping are copied from a template with the values set in place; other values, and the
// texts, go through the escaping functions.
void AppendMarcXmlHead(std::string& out) {
  out.append(kXmlDeclaration);
  out.append("\r\n<marc:collection xmlns:marc=\"");
  out.append(xml_ns::kMarc21Slim);
  out.append("\"\r\n     xmlns:xsi=\"");
  out.append(xml_ns::kXmlSchemaInstance);
  out.append("\"\r\n     xsi:schemaLocation=\"");
  out.append(xml_ns::kMarc21Slim);
  out.push_back(' ');
  out.append(xml_ns::kMarc21SlimSchema);
  out.append("\">");
}

void AppendMarcXmlTail(std::string& out) { out.append("\r\n</marc:collection>"); }

namespace {

// Octets an attribute value holds as they are (printable ASCII but "&",
// "<" and '"'): a tag, an indicator or a subfield code made of them is
// written without a call to the escaper.
constexpr bool IsPlainAttributeOctet(char c) { return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '"'; }

// The size must be exactly three, as the templates below have three places for the tag.
bool IsPlainTag(std::string_view tag) {
  return tag.size() == 3 && IsPlainAttributeOctet(tag[0]) && IsPlainAttributeOctet(tag[1]) &&
         IsPlainAttributeOctet(tag[2]);
}

// A letter or digit is the same octet in every set a record is held in.
bool IsPlainCode(std::string_view code, char set) {
  if (code.size() != 1) return false;
  const char c = code[0];
  // A code "$" is plain in a UTF-8 record; in another set it goes through the conversion.
  if (set == 'U') return IsPlainAttributeOctet(c);
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

size_t MarcXmlRecordSizeEstimate(const MarcRecordView& record) {
  // Markup of the record and the leader line, then per field and subfield
  // their markup and text with a little room for references.
  size_t n = 96;
  for (const MarcFieldView f : record.Fields()) {
    // One field with one subfield of 80 octets gives 96 + 64 + 48 + 80 + 10 = 298. The result
    // sizes a reserve below, so a low figure costs a reallocation and no output.
    n += 64;
    for (const MarcSubfieldView s : f.LinkedSubfields()) n += 48 + s.Text().size() + s.Text().size() / 8;
  }
  return n;
}

void AppendMarcXmlRecord(Utf8MarcRecordClass& holder, std::string& out, std::string& scratch, int64_t& replaced) {
  const MarcRecordView record = holder.RecordView();
  const char set = holder.RecordTextCharacterSet();
  out.append("\r\n\t<marc:record>\r\n\t\t<marc:leader>");
  const std::string_view leader = record.Leader();
  // The length test keeps the write to index 9 in range; a shorter leader is written as it is. The
  // change is made in scratch because the record must keep its own leader.
  if (set != 'U' && leader.size() > 9) {
    // The texts become UTF-8 as they are written; the leader says so.
    scratch.assign(leader);
    scratch[9] = 'a';
    AppendXmlEscapedText(out, scratch, replaced);
  } else {
    AppendXmlEscapedText(out, leader, replaced);
  }
  out.append("</marc:leader>");
  for (const MarcFieldView f : record.Fields()) {
    if (f.HasControlTag()) {
      const std::string& tag = f.Tag();
      if (IsPlainTag(tag)) {
        char head[] = "\r\n\t\t<marc:controlfield tag=\"TTT\">";
        // The tag's place is 28: 4 octets of line break and tabs, 18 of "<" and element name, a
        // space and 5 up to the quotation mark. Editing the template means recounting.
        std::memcpy(head + 28, tag.data(), 3);
        out.append(head, sizeof head - 1);
      } else {
        out.append("\r\n\t\t<marc:controlfield tag=\"");
        AppendXmlEscapedAttribute(out, tag, replaced);
        out.append("\">");
      }
      if (const SubfieldEntry* text = f.FirstSubfield())
        AppendXmlRecordText(out, text->Text, holder, scratch, replaced);
      out.append("</marc:controlfield>");
      continue;
    }
    bool any = false;
    for (const MarcSubfieldView s : f.Subfields()) {
      // The start tag waits for the first subfield, so a field without one writes nothing; the
      // same flag then decides on the end tag.
      if (!any) {
        any = true;
        const std::string& ind = f.Indicators();
        // A missing indicator becomes a blank, so "1" gives ind1 "1" and ind2 " "; either view
        // holds one octet, which makes the [0] below valid.
        const std::string_view ind1 = ind.size() > 0 ? std::string_view(ind).substr(0, 1) : " ";
        const std::string_view ind2 = ind.size() > 1 ? std::string_view(ind).substr(1, 1) : " ";
        const std::string& tag = f.Tag();
        if (IsPlainTag(tag) && IsPlainAttributeOctet(ind1[0]) && IsPlainAttributeOctet(ind2[0])) {
          char head[] = "\r\n\t\t<marc:datafield tag=\"TTT\" ind1=\"1\" ind2=\"2\">";
          std::memcpy(head + 25, tag.data(), 3);
          head[36] = ind1[0];
          head[45] = ind2[0];
          out.append(head, sizeof head - 1);
        } else {
          out.append("\r\n\t\t<marc:datafield tag=\"");
          AppendXmlEscapedAttribute(out, tag, replaced);
          out.append("\" ind1=\"");
          AppendXmlEscapedAttribute(out, ind1, replaced);
          out.append("\" ind2=\"");
          AppendXmlEscapedAttribute(out, ind2, replaced);
          out.append("\">");
        }
      }
      const std::string& code = s.Code();
      if (IsPlainCode(code, set)) {
        char head[] = "\r\n\t\t\t<marc:subfield code=\"c\">";
        head[26] = code[0];
        out.append(head, sizeof head - 1);
      } else {
        out.append("\r\n\t\t\t<marc:subfield code=\"");
        AppendXmlRecordAttribute(out, code, holder, scratch, replaced);
        out.append("\">");
      }
      AppendXmlRecordText(out, s.Text(), holder, scratch, replaced);
      out.append("</marc:subfield>");
    }
    if (any) out.append("</marc:datafield>");
  }
  out.append("\r\n\t</marc:record>");
}

bool WriteMarcXmlDocument(XmlWriterContext& c) {
  const MarcRecordView view = c.Record.RecordView();
  c.Out.reserve(c.Out.size() + 400 + MarcXmlRecordSizeEstimate(view));
  std::string scratch;
  int64_t replaced = 0;
  AppendMarcXmlHead(c.Out);
  AppendMarcXmlRecord(c.Record, c.Out, scratch, replaced);
  AppendMarcXmlTail(c.Out);
  // The count is added to what the context already holds, not put in its place.
  c.Replaced += replaced;
  return true;
}

}  // namespace vellory
