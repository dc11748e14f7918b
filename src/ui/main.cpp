// Vellory's program entry. The window arrives with the user-interface work;
// until then the program says what it is and where its files are.
#include <cstdio>

int main() {
    std::printf("Vellory label printer: the window is not built yet.\n");
    return 0;
}
