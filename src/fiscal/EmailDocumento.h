#pragma once

// The e-mail of one issued document (its printout and its XML) to the company and
// to the document's recipient or taker, one routine for the service classes that
// send one (TFiscal for the NF-e and NFC-e, TCTE, TCTEOS). The caller describes
// how its document's files are written and who receives them;
// TFiscal::EnviarEmailDocumento does the rest, reporting to the program's progress
// callback with maximum 6, a pause (the TFiscal's Aguardar(3000)) between steps:
//
//  1. "Definindo Locais...": a fresh folder of this e-mail only under the program
//     folder (PastaTemporaria + "-XXXXXX"), removed when the routine ends whatever
//     happens, so a file of an earlier run is never sent.
//  2. TextoExportando: Exportar writes the files into the folder and gives their
//     paths, attached in that order under their own file names; an empty list
//     stops the e-mail (Exportar has told why).
//  3. TextoDestinatario: Destinatario gives the other recipient's address (empty:
//     the company alone); false stops the e-mail.
//  4. "Verificando arquivos...": a file missing or empty is told ("Falha ao gerar
//     os arquivos!") and stops the e-mail.
//  5. "Enviando Email...": TQVMail of kind TipoEmail from the settings RazaoEmissor
//     and EmailEmissor, to EmailEmissor and to the other address when it is
//     another one (letter case aside). A refused send (TQVMail has warned) ends
//     here; a send error raises.
//  6. "Email enviado com sucesso!!!" and the warning "Email enviado com sucesso!".

#include "app/QVMail.h"

#include <QString>
#include <QStringList>

#include <functional>

struct TEmailDocumento {
    // Stem of the folder under the program folder ("temp_CTE").
    QString PastaTemporaria;
    // Progress texts of steps 2 and 3 ("Exportando CTE selecionada...",
    // "Pegando dados do Tomador...").
    QString TextoExportando, TextoDestinatario;
    TTipoEmail TipoEmail = tpOutros;
    // Gets the folder (ending in "/").
    std::function<QStringList(const QString &pasta)> Exportar;
    std::function<bool(QString &email)> Destinatario;
};
