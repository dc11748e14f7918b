// A linear, bounds-checked reader of XML markup for the MARCXML input: it
// hands out character data, CDATA sections, start tags (with attributes)
// and end tags in text order, and passes over comments, processing
// instructions and declarations. It is no validating parser: it reads no
// DTD, expands no entity and never fails; a construct left open at the end
// of the text ends the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellory {

struct XmlToken {
  enum Kind { kText, kCData, kStart, kEnd, kEndOfText };
  Kind Type = kEndOfText;
  // kText, kCData: the octets as written (references not decoded); kStart,
  // kEnd: the element's name with its prefix.
  std::string_view Text;
  // kStart: what stands between the name and ">" or "/>".
  std::string_view Attributes;
  // kStart: written as "<name .../>".
  bool SelfClosing = false;
  // Where the token begins in the text.
  size_t Offset = 0;
};

class XmlMarkupReader {
 public:
  explicit XmlMarkupReader(std::string_view text, size_t from = 0) : text_(text), at_(from) {}
  XmlToken Next();
  size_t Position() const { return at_; }

 private:
  std::string_view text_;
  size_t at_;
};

// The value of the attribute `name` in a start tag's attribute text (blanks
// allowed around "=", either quotation mark), references not decoded;
// false when the attribute is not there.
bool FindXmlAttribute(std::string_view attributes, std::string_view name, std::string_view& value);
// The attributes one by one: the next name and value from `at` on (which
// moves past them), as FindXmlAttribute reads them; false at the end.
bool NextXmlAttribute(std::string_view attributes, size_t& at, std::string_view& name, std::string_view& value);

// Appends text with XML's own references decoded: "&amp;", "&lt;", "&gt;",
// "&quot;", "&apos;" and decimal or hexadecimal character references of
// characters XML allows. Anything else after an "&" stays as written.
void AppendXmlUnescaped(std::string& out, std::string_view text);

}  // namespace vellory
