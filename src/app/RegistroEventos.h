#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// The fiscal events kept for each document family, for the events viewer.
//
// The families are one table: by model, the table of the events and its column
// naming the document, the document's table (whose CHAVE an imported event must
// carry), the refusal of an event of another document and the file filter of the
// import. Listing, deleting and the key check come from the table alone.
//
// Reading an event file and printing an event belong to each family's own
// library, which the application core cannot use: each installs one hook per
// model it serves (the fiscal library 55; the transport library 57, 67 and 58
// together with its lists). A family without its hook lists and deletes its
// events; reading, importing and printing are then unavailable.
struct TFamiliaEventos {
    int modelo = 0;
    QString tabela;          // "NF_EVENTOS"
    QString colunaDocumento; // "ID_NF"
    QString tabelaDocumento; // "NF"
    QString recusa;          // the event belongs to another document
    QString filtro;          // the import's file filter
};

class TRegistroEventos
{
public:
    // The first event of a file as its reader saw it.
    struct Evento {
        QString chave;      // the document's access key
        QDateTime dhEvento; // the event's own date and time
    };
    struct Gancho {
        // Reads the file as an event of the family; false when it holds none.
        // A file that cannot be read raises.
        std::function<bool(const QString &arquivo, Evento &evento)> LerArquivo;
        // Prints a stored event (its XML as kept in the event table).
        std::function<void(const QString &xml)> Imprimir;
        // Writes the stored event's PDF into `pasta`, named by the printout.
        std::function<void(const QString &xml, const QString &pasta)> ExportarPDF;
    };

    // 55 (NF-e and NFC-e), 57 (CT-e), 58 (MDF-e) and 67 (CT-e OS).
    static const QList<TFamiliaEventos> &Familias();
    // The family of a model; null for any other.
    static const TFamiliaEventos *Familia(int modelo);

    // Installs (or replaces) the hook of a model of the table; any other model is ignored.
    static void registra(int modelo, Gancho gancho);
    // The hook of a model; null when none is installed.
    static const Gancho *gancho(int modelo);
    // Forgets every hook (tests start from a known set).
    static void limpa();
};
