# Debian packages, installed by scripts/setup.sh.
find_package(nlohmann_json 3 REQUIRED)
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
find_package(CURL REQUIRED)
