// qrvn_floor_libraries: a program linked with every library the program loads at its start and doing nothing,
// for StartupBench's floor of the start: what the dynamic loader and the libraries' own initialisers cost
// before the program's first line runs.
int main() { return 0; }
