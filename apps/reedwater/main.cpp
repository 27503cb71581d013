#include <cstdio>
int main() { std::puts("reedwater"); return 0; }
