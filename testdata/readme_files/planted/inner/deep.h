// Fixture for tools/check_readme_files.py.
