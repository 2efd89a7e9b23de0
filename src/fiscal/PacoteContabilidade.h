#pragma once

// The accountant's monthly package of one document model, one routine for every
// service class that sends one (NF-e and NFC-e through TFiscal, CT-e through TCTE,
// CT-e OS through TCTEOS). The caller describes its model, its month's documents,
// the names and the texts; TFiscal::EnviarPacoteContabilidade does the rest:
//
//  1. "Definindo Locais...": a fresh folder of its own under the program folder
//     (PastaTemporaria + "-XXXXXX"), removed when the routine ends whatever happens,
//     and the folder "xmls_env_contab" of the archives, made when missing.
//  2. TextoExportando: the month's documents (SQL with Parametros; a statement
//     error raises ErroBanco headed by ErroConsulta). None: warning "Não foram
//     encontrados XMLs para envio!" (not when unattended), the month recorded
//     without files and posted to the maker's web API; returns 0.
//  3. The first document whose CSTAT is not 100, 101 or 102 stops it: warning
//     AvisoCorrecao (+ "\r" + RotuloIdCorrecao + its ID when the label is given);
//     returns that ID. Nothing is written, sent or recorded.
//  4. One file per document, its key's digits (else Sigla + its ID) +
//     "_cancelada" when CSTAT is 101 + ".xml", holding the stored XML; a document
//     without XML gets an empty file (ArquivoSemXML) or none.
//  5. "Gerando Relatório...": GerarResumo writes the summary into the folder as
//     Resumo, given the documents of step 2 (cursor free to move).
//  6. "Compactando Arquivos...": every file of the folder into Arquivo (in
//     "xmls_env_contab"), each under its own name, in up to three attempts
//     ("Tentativa: 2", "Tentativa: 3"); the writer's progress (0 to 1) goes to
//     ProgressoZip. When no attempt succeeds: warning "Não foi possível compactar
//     os XMLs " + Rotulo + " em " + the archive + ":\r" + the reason; nothing is
//     sent or recorded; returns 0.
//  7. "Apagando Pasta temporária...".
//  8. No accountant address (setting EmailContabilidade): warning "Arquivo Não
//     Enviado por falta de email da contabilidade..."; returns 0, nothing recorded.
//  9. "Enviando email...": TQVMail of kind TipoEmail from "RazaoEmissor - CNPJ"
//     to the accountant (and the company's own address with CopiaEmissor), the
//     archive attached under its file name. A refused send (TQVMail has warned)
//     returns 0 and records nothing; a send error raises.
// 10. "Email enviado com sucesso!!!", warning AvisoEnviados (not when
//     unattended), the month recorded for Modelo with files and posted to the
//     maker's web API; returns 0.
//
// Progress goes to the program's progress callback with maximum 7; each step is
// followed by the TFiscal's Aguardar(3000) (tests and benchmarks set it to count
// or to nothing), and EnvioXMLAuto of that TFiscal marks the unattended run.

#include "app/QVMail.h"
#include "database/QVDB.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class TMemDataset;

struct TPacoteContabilidade {
    // 55, 65, 57 or 67: the model of the month's row in RELATORIO_XML.
    int Modelo = 0;
    // Any day of the month; only the previous month is recorded.
    QDate Data;
    // The month's documents: columns ID, XML, CHAVE and CSTAT, in the order in which
    // the first document not final is looked for and the summary is written.
    QString SQL;
    TParametros Parametros;
    QString ErroConsulta; // "Erro ao ...!\r"
    // Names: the stem of the temporary folder under the program folder
    // ("temp_xml_CTE"), the archive in "xmls_env_contab" ("Xml_CTE_202611.zip") and the
    // summary in the archive ("Relatorio_CTE_202611.csv").
    QString PastaTemporaria, Arquivo, Resumo;
    // "CTEs": the documents in the messages; "CTE": the file of a document without key.
    QString Rotulo, Sigla;
    // Texts: the progress of the export ("Exportando XMLs dos CTEs..."), the warning
    // of a document not final and its id's label, the message of success.
    QString TextoExportando, AvisoCorrecao, RotuloIdCorrecao, AvisoEnviados;
    bool ArquivoSemXML = false;
    TTipoEmail TipoEmail = tpOutros;
    bool CopiaEmissor = false;
    std::function<void(TMemDataset &documentos, const QString &arquivo)> GerarResumo;
    // Empty: the progress callback with maximum 100 and "Compactando Arquivos...".
    std::function<void(double feito)> ProgressoZip;
};

namespace PacoteContabilidade {
// A text as one field of the ";"-separated summaries: the separator and line breaks
// cannot be part of it.
QString CampoCSV(const QString &texto);
// Writes the summary lines, each ended by "\r\n", in UTF-8; raises ErroLocalizado
// naming the file when it cannot be written.
void GravarCSV(const QStringList &linhas, const QString &arquivo);
} // namespace PacoteContabilidade
