; The installer's own texts (the pages' texts come from NSIS's Russian language file).
LangString ShortcutWindow ${LANG_RUSSIAN} "Parivox — сравнение справочников"
LangString ShortcutConsole ${LANG_RUSSIAN} "Parivox в командной строке"
LangString ShortcutReadme ${LANG_RUSSIAN} "Parivox — описание"
