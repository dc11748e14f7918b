// The getters of the secondary lists: dates, agents (with the notes of the
// selected resource agent), subjects and extents of the described resource
// and the described object.
#include "archivesspace/as_assistant.h"

namespace vellory {

namespace {

// A field of the selected entry, "" with nothing selected.
template <class T, class F>
std::string Field(const SecondaryList<T>& list, F field) {
  // With nothing selected, field is never called, so the lambdas passed in can use the entry
  // without a check of their own. The result is a copy and stays valid when the selection moves or
  // the list is refilled.
  const T* e = list.Selected();
  return e == nullptr ? std::string() : field(*e);
}

}  // namespace

// Defines the date getters of one owner. Owner is pasted into the method names and list is the
// member they read, so Owner Object with objectDates_ gives ObjectDateBegin, ObjectDateEnd and so
// on. Each ID getter returns the stored enumeration id; the matching Name getter calls it and
// passes the result to EnumerationValue, so both speak of the same selected entry. With nothing
// selected, EnumerationValue is handed "". Every line but the last needs its closing backslash,
// and a comment starting with two slashes inside would swallow the lines after it.
#define VELLORY_DATE_GETTERS(Owner, list)                                                                    \
  std::string AsAssistant::Owner##DateBegin() const {                                                        \
    return Field(list, [](auto& d) { return d.Begin; });                                                     \
  }                                                                                                          \
  std::string AsAssistant::Owner##DateEnd() const {                                                          \
    return Field(list, [](auto& d) { return d.End; });                                                       \
  }                                                                                                          \
  std::string AsAssistant::Owner##DateExpression() const {                                                   \
    return Field(list, [](auto& d) { return d.Expression; });                                                \
  }                                                                                                          \
  std::string AsAssistant::Owner##DateCalendarID() const {                                                   \
    return Field(list, [](auto& d) { return d.CalendarID; });                                                \
  }                                                                                                          \
  std::string AsAssistant::Owner##DateCalendarName() { return EnumerationValue(Owner##DateCalendarID()); }   \
  std::string AsAssistant::Owner##DateCertaintyID() const {                                                  \
    return Field(list, [](auto& d) { return d.CertaintyID; });                                               \
  }                                                                                                          \
  std::string AsAssistant::Owner##DateCertaintyName() { return EnumerationValue(Owner##DateCertaintyID()); } \
  std::string AsAssistant::Owner##DateTypeID() const {                                                       \
    return Field(list, [](auto& d) { return d.TypeID; });                                                    \
  }                                                                                                          \
  std::string AsAssistant::Owner##DateTypeName() { return EnumerationValue(Owner##DateTypeID()); }           \
  std::string AsAssistant::Owner##DateEraID() const {                                                        \
    return Field(list, [](auto& d) { return d.EraID; });                                                     \
  }                                                                                                          \
  std::string AsAssistant::Owner##DateEraName() { return EnumerationValue(Owner##DateEraID()); }             \
  std::string AsAssistant::Owner##DateLabelID() const {                                                      \
    return Field(list, [](auto& d) { return d.LabelID; });                                                   \
  }                                                                                                          \
  std::string AsAssistant::Owner##DateLabelName() { return EnumerationValue(Owner##DateLabelID()); }

// Each use defines the whole set of methods, so a getter added to the macro has to be declared in
// the class for Object and Resource alike. The macro is undefined right after its two uses to keep
// its name out of the rest of the file. The agent, subject and extent getters are made in the same
// way, each from a macro of their own.
VELLORY_DATE_GETTERS(Object, objectDates_)
VELLORY_DATE_GETTERS(Resource, resourceDates_)
#undef VELLORY_DATE_GETTERS

#define VELLORY_AGENT_GETTERS(Owner, list)                                  \
  int32_t AsAssistant::Owner##AgentID() const {                             \
    return ListNumber(Field(list, [](auto& a) { return a.AgentID; }));      \
  }                                                                         \
  int32_t AsAssistant::Owner##AgentPosition() const {                       \
    return ListNumber(Field(list, [](auto& a) { return a.Position; }));     \
  }                                                                         \
  std::string AsAssistant::Owner##AgentSortName() const {                   \
    return Field(list, [](auto& a) { return a.SortName; });                 \
  }                                                                         \
  std::string AsAssistant::Owner##AgentType() const {                       \
    return Field(list, [](auto& a) { return a.AgentKind; });                \
  }                                                                         \
  std::string AsAssistant::Owner##AgentSource() const {                     \
    return Field(list, [](auto& a) { return a.Source; });                   \
  }                                                                         \
  std::string AsAssistant::Owner##AgentRoleName() {                         \
    return EnumerationValue(Field(list, [](auto& a) { return a.RoleID; })); \
  }

VELLORY_AGENT_GETTERS(Object, objectAgents_)
VELLORY_AGENT_GETTERS(Resource, resourceAgents_)
#undef VELLORY_AGENT_GETTERS

int64_t AsAssistant::ResourceAgentNoteCount() const {
  // Notes hang on the single agent, so the note getters work on two levels: the agent selected in
  // resourceAgents_ and then the note selected in that agent's Notes. Only the resource's agents
  // have such getters here, which is why they are written out and not part of the agent macro. The
  // count is 0 both for an agent without notes and when no agent is selected.
  const AgentRecord* a = resourceAgents_.Selected();
  return a == nullptr ? 0 : a->Notes.Count();
}

int64_t AsAssistant::ResourceAgentNoteIndex() const {
  // The position is kept inside the agent's own list, so selecting another agent shows that
  // agent's position, and coming back to the first one finds its position as it was left, as long
  // as the list has not been refilled.
  const AgentRecord* a = resourceAgents_.Selected();
  return a == nullptr ? 0 : a->Notes.Index();
}

void AsAssistant::ResourceAgentNoteIndex(int64_t n) {
  // The agent has to be selected before the note. Without a selected agent the number is dropped,
  // not remembered for the agent chosen next. The pointer is not const here, unlike in the
  // getters, because the position is stored in the agent's record.
  if (AgentRecord* a = resourceAgents_.Selected()) a->Notes.Index(n);
}

std::string AsAssistant::ResourceAgentNoteType() const {
  const AgentRecord* a = resourceAgents_.Selected();
  // The agent is tested before its Notes are touched; n is then nullptr either for a missing agent
  // or for an agent with no note selected, and one test below covers both.
  const NoteRecord* n = a == nullptr ? nullptr : a->Notes.Selected();
  return n == nullptr ? std::string() : n->NoteType;
}

std::string AsAssistant::ResourceAgentNoteText() const {
  // Takes the same two steps as ResourceAgentNoteType, so type and text belong to the same note as
  // long as neither position is moved between the two calls.
  const AgentRecord* a = resourceAgents_.Selected();
  const NoteRecord* n = a == nullptr ? nullptr : a->Notes.Selected();
  return n == nullptr ? std::string() : n->NoteText;
}

// Defines the subject getters of one owner. The subject's id is stored as text and turned into a
// number by ListNumber, which receives "" when nothing is selected. The vocabulary name comes from
// SourceID and the type from TypeID, both enumeration ids looked up at each call; the getters that
// call EnumerationValue are not const, while those that only read the entry are.
#define VELLORY_SUBJECT_GETTERS(Owner, list)                                  \
  int32_t AsAssistant::Owner##SubjectID() const {                             \
    return ListNumber(Field(list, [](auto& s) { return s.SubjectID; }));      \
  }                                                                           \
  std::string AsAssistant::Owner##SubjectTitle() const {                      \
    return Field(list, [](auto& s) { return s.Title; });                      \
  }                                                                           \
  std::string AsAssistant::Owner##SubjectVocabularyName() {                   \
    return EnumerationValue(Field(list, [](auto& s) { return s.SourceID; })); \
  }                                                                           \
  std::string AsAssistant::Owner##SubjectType() {                             \
    return EnumerationValue(Field(list, [](auto& s) { return s.TypeID; }));   \
  }

// Object and Resource read separate lists with separate selections, so moving through the object's
// subjects leaves the resource's position alone. The extent getters that follow keep to the same
// split; there only the type is looked up as an enumeration value, and the extent's number is
// returned as the stored text, without conversion.
VELLORY_SUBJECT_GETTERS(Object, objectSubjects_)
VELLORY_SUBJECT_GETTERS(Resource, resourceSubjects_)
#undef VELLORY_SUBJECT_GETTERS

#define VELLORY_EXTENT_GETTERS(Owner, list)                                       \
  std::string AsAssistant::Owner##ExtentContainerSummary() const {                \
    return Field(list, [](auto& e) { return e.ContainerSummary; });               \
  }                                                                               \
  std::string AsAssistant::Owner##ExtentDimensions() const {                      \
    return Field(list, [](auto& e) { return e.Dimensions; });                     \
  }                                                                               \
  std::string AsAssistant::Owner##ExtentNumber() const {                          \
    return Field(list, [](auto& e) { return e.Number; });                         \
  }                                                                               \
  std::string AsAssistant::Owner##ExtentPhysicalDetails() const {                 \
    return Field(list, [](auto& e) { return e.PhysicalDetails; });                \
  }                                                                               \
  std::string AsAssistant::Owner##ExtentPortion() const {                         \
    return Field(list, [](auto& e) { return e.Portion; });                        \
  }                                                                               \
  std::string AsAssistant::Owner##ExtentType() {                                  \
    return EnumerationValue(Field(list, [](auto& e) { return e.ExtentTypeID; })); \
  }

VELLORY_EXTENT_GETTERS(Object, objectExtents_)
VELLORY_EXTENT_GETTERS(Resource, resourceExtents_)
#undef VELLORY_EXTENT_GETTERS

}  // namespace vellory
