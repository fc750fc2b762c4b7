# Installation on Windows: the program at the top of its folder. Included from the top level.
install(TARGETS parivox RUNTIME DESTINATION .)
