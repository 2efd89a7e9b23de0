#pragma once

#include "platform/sql/ErroBanco.h"

#include <QString>
#include <QStringList>

#include <atomic>

// Online validation of a database through the engine's service manager: the
// engine walks the pages of every user table and its indexes while the database
// stays in use (each table is held for reading only while it is walked). With
// no host the embedded engine of this process does it, on the file the program
// itself has open; with a host, the server's service manager does it.
class TFbValidacao
{
public:
    struct Acesso {
        QString host; // empty: the embedded engine of this process
        int porta = 3050;
        QString usuario;
        QString senha; // only sent to a server
        QString banco; // path (or the server's path/alias)
    };

    // What the engine said, line by line, and how the run ended.
    struct Saida {
        QStringList linhas;        // its text, without the time stamps
        QStringList tabelas;       // the user tables the database lists
        bool concluida = false;    // the engine ended the run itself
        bool cancelada = false;    // stopped by the caller
    };

    // What the text means for the database.
    enum class Estado {
        Integro,      // every user table walked and found sound
        Danificado,   // the engine found errors or inconsistencies
        Inconclusivo, // the answer does not show every table sound (cut short,
                      // a table skipped or not listed, a line not understood)
    };
    struct Analise {
        Estado estado = Estado::Inconclusivo;
        QStringList achados; // the lines that show the damage, or why it is not known
    };

    explicit TFbValidacao(Acesso acesso);

    // Lists the user tables on an attachment of its own, then runs the
    // validation, reading its text as it comes. `cancelar`, when set, is looked
    // at about once a second: the service is then let go of and the run ends
    // with `cancelada`. Raises ErroBanco when the engine refuses the database
    // or the service (a file it cannot read as a database included).
    Saida executa(const std::atomic_bool *cancelar = nullptr) const;

    // How long the engine waits for a table that another transaction is writing
    // to, in seconds, before it skips it.
    int esperaTabelaSeg = 60;
    // The room for the engine's text in one answer, in bytes: text beyond it
    // comes in the next answers.
    int tamanhoResposta = 16384;

    // Reads the engine's text strictly: sound only when the run ended, every
    // user table was walked and reported "is ok", and every line is one of the
    // shapes a sound run writes.
    static Analise analisa(const Saida &saida);

    // The engine's line without its leading "hh:mm:ss.zz " time stamp.
    static QString semHora(const QString &linha);

    // The service's text made whole lines again: it hands the text out in
    // pieces cut wherever its output stood when asked (a piece may end inside
    // a line, or hold several lines), so a line is taken only once its end has
    // come.
    class Linhas
    {
    public:
        void recebe(const QByteArray &pedaco);
        // The run is over. A piece left without its line's end is the last line
        // when the engine ended the run itself (nothing more was to come); when
        // the run was cut short it is only the start of a line, which is not
        // known, and it is left out.
        void termina(bool concluida);
        // The whole lines so far, without their time stamps; blank ones left out.
        const QStringList &linhas() const { return m_linhas; }

    private:
        void acrescenta(const QByteArray &linha);

        QByteArray m_resto;
        QStringList m_linhas;
    };

private:
    Acesso m_acesso;
};
