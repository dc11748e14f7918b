/*
 * Owns the one ThemeState, built when ProgramThemeState is first called.
 */
#include "ui/theme_state.h"

namespace vellory {

ThemeState& ProgramThemeState() {
  static ThemeState state;
  return state;
}

}  // namespace vellory
