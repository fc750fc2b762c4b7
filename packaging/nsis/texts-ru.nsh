; The installer's own texts (the pages' texts come from NSIS's Russian language file).
LangString ShortcutWindow ${LANG_RUSSIAN} "Parivox — сравнение справочников"
LangString ShortcutConsole ${LANG_RUSSIAN} "Parivox в командной строке"
LangString ShortcutReadme ${LANG_RUSSIAN} "Parivox — описание"
LangString FinishRunWindow ${LANG_RUSSIAN} "Запустить Parivox"
LangString LicenceInRussian ${LANG_RUSSIAN} "Лицензия ниже — на английском. По-русски: © 2026 разработчики Parivox, все права защищены. Parivox — внутренняя программа сети АЗС, для которой он написан; права копировать, изменять или передавать его этот файл не даёт — обращайтесь в отдел ИТ головного офиса."

; The installer's version resource, as Windows shows it in the file's properties.
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "Parivox"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка Parivox — поиск штрих-кодов с разными наименованиями"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "Parivox"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "© 2026 the Parivox developers"
