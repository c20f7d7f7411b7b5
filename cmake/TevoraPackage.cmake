# The Debian package (scripts/package.sh): the install tree under /usr, built by CPack.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tevora)
# The version the program shows in its caption and version window.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Tevora developers <tevora@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Numbers 3 / Numbers 4 winning-number register and predictions")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tevora records the winning numbers of the Japanese number lotteries Numbers 3
and Numbers 4, proposes candidate numbers by two methods drawn from the
history, prints a prediction sheet and counts per-column statistics.
The public winning numbers of the past drawings come with it and can be
imported at the first start. The user interface and the help are in Japanese.

ナンバーズ３・ナンバーズ４の当選数字を登録し、履歴から二つの方法で候補の
数字を出し、予想一覧表の印刷と桁別の統計を表示します。過去の当選数字が付属し、
初回の起動で取り込めます。")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps adds the libraries the programs link (tevora and the sheet's PDF program in
# libexec/tevora; tevora-cli links none of Qt). Named here: Qt's print support (linked only once
# printing code uses it), the platform plugins, the fonts the windows and the sheet ask
# for, and Qt's Japanese dialog texts, which are all loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6printsupport6, qt6-qpa-plugins, fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-translations-l10n")
include(CPack)
