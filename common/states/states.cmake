# Saved states, cheats and movies.
target_sources(velmor_core PRIVATE
  common/states/cheats.cpp
  common/states/freeze.cpp
  common/states/freeze_blocks.cpp
  common/states/freeze_foreign.cpp
  common/states/freeze_older.cpp
  common/states/freezefile.cpp
  common/states/movie.cpp
  common/states/movie_file.cpp
  common/states/movie_resume.cpp
)
