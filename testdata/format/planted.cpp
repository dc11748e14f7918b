// Fixture for scripts/format --check: not in the style of .clang-format.
int  Planted( int a,int b ){return a+b;}
