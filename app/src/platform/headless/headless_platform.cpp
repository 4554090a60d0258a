// In-memory twin of the platform layer for tests and display-less runs.
