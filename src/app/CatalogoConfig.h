#pragma once

#include <QList>
#include <QString>

// The one declaration of every stored setting: where it lives (a Config.ini
// section and key, or a CONFIG row), its type, its default in stored text form
// and whether it is a secret. The settings object takes its defaults from here
// when it writes the absent Config.ini keys and when it loads CONFIG, the
// generic settings screen lists every declared key (stored or not) and masks the
// secrets, every setter and the screen store through one routine keyed by the
// declaration (TQVConfig::gravaDeclarada), and the tests walk the same tables.
//
// Secrets are stored enciphered: the Config.ini ones with this terminal's key
// (QVCrypt::Encripta), the CONFIG ones with the company key kept with the
// company's data, so that every terminal of one database can read them.
namespace CatalogoConfig {

enum class Tipo { Texto, Inteiro, Logico, Moeda };

// Where a CONFIG row is listed by the settings screen.
inline constexpr const char *LocalBanco = "DB";

struct Definicao {
    const char *local;  // "CONFIGS" or "FISCAL" (Config.ini) or "DB" (CONFIG)
    const char *chave;
    Tipo tipo;
    const char *padrao; // stored text form (a Config.ini secret: its clear text)
    bool segredo = false;
    // Config.ini: the default is written at start when the key is absent.
    bool gravaPadrao = true;

    QString Chave() const { return QString::fromLatin1(chave); }
    QString Local() const { return QString::fromLatin1(local); }
    QString Padrao() const { return QString::fromUtf8(padrao); }
    bool EhIni() const;
};

// Config.ini keys, in the order their defaults are written.
const QList<Definicao> &Ini();
// CONFIG keys, in load order.
const QList<Definicao> &Banco();

// The declaration of a key (case-insensitive), or null.
const Definicao *Procura(const QString &local, const QString &chave);
bool EhSegredo(const QString &local, const QString &chave);
// The declared default of a key, in stored text form; throws std::logic_error
// for a key that is not declared (a programming error).
QString Padrao(const QString &local, const char *chave);
int PadraoInt(const QString &local, const char *chave);
bool PadraoBool(const QString &local, const char *chave);

} // namespace CatalogoConfig
