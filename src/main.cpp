// QORV's program entry.
int main() { return 0; }
