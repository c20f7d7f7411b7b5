# The Debian package (scripts/package.sh): the install tree under /usr, built by CPack.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tevora)
# The version the program shows in its caption and version window.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The project's own address (data/CMakeLists.txt); a redistributor sets their own.
set(CPACK_PACKAGE_CONTACT "${TEVORA_PACKAGE_MAINTAINER}")
# Whatever the umask of the one who builds it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Numbers 3 / Numbers 4 winning-number register and predictions")
# CPack puts the summary first and indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tevora records the winning numbers of the Japanese number lotteries Numbers 3
and Numbers 4, proposes candidate numbers by two methods drawn from the
history, prints a prediction sheet and shows statistics, analyses, the
record of each method and the player's tickets against random ones.
No method raises the chance of winning: over the shipped history the
record of every method cannot be told from chance, and the program shows
that record beside its predictions.
The public winning numbers and payouts of the past drawings come with it
and can be imported at the first start. The user interface, the help and
the manual pages are in Japanese.

ナンバーズ３・ナンバーズ４の当選数字を登録し、履歴から二つの方法で候補の
数字を出し、予想一覧表の印刷と統計・分析・成績・購入記録を表示します。
どんな方法でも当せんの確率を上げることはできません。付属の履歴での予想の
成績は偶然と区別できません。過去の当選数字と配当が付属し、初回の起動で取り込めます。")
# Not "games": Debian keeps that section for programs in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps adds the libraries the programs link (tevora and the sheet's PDF program in
# libexec/tevora; tevora-cli links none of Qt), Qt's print support among them. Named here only
# what is loaded at run time: the platform plugins, the fonts the windows and the sheet ask
# for, and Qt's Japanese dialog texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-translations-l10n")
include(CPack)
