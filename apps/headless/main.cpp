#include <cstdio>
int main() { std::puts("reedwater-headless"); return 0; }
