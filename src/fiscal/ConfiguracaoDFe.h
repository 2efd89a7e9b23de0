#pragma once

// What every fiscal component of the program (NF-e and NFC-e, CT-e and CT-e OS, MDF-e)
// takes from the settings alike. Each family's set-up calls these and adds only what is
// its own (model, version, emission form, folders, services table). Beside them, what
// every road tells alike once it stored an answer of the authority: the files of it
// this machine could not write (AvisaArquivosNaoGravados).

#include <QString>
#include <QStringList>

#include <functional>

class TConfig;
class TConfiguracoes;
class TDFeSSL;
class TZIDeDFe;

namespace ConfiguracaoDFe {

// The store's certificates as the fiscal settings screen lists them: "holder|serial"
// entries after an empty one, and the index of the configured one (0 when none).
struct CertificadosLoja {
    QStringList itens;
    int escolhido = 0;
};

// Sets on a component's configuration and its SSL object:
// - the environment (NF_AmbienteProducao) and the web services of the issuer's state
//   (UFEmissor, when set);
// - TLS 1.2, libxml2 signing, the answers' digests checked (a protocol that does not
//   match the document sent is never taken for an authorisation);
// - the writers' alerts naming the field for the operator ("Campo <tag> (<description>,
//   <id>): <message>.");
// - the CA bundle the web services are checked against (NF_CA_BUNDLE, when set);
// - the responsible technician's code: its id (NF_ID_CSRT) and the code itself (the
//   protected setting NF_CSRT) only to the configuration, from which the writers
//   compute hashCSRT; without both, no idCSRT/hashCSRT is written;
// - the certificate: the A1 file (NF_LocalCertA1, password NF_Senha_Cert) or the
//   store certificate of serial Cert_Serial_Windows (loaded at once). With
//   `certificados` in store mode the list is filled as above.
// An A1 file the user named that is not there throws "Certificado digital não
// encontrado: <path>"; the default file of an installation without a certificate yet
// is only "no certificate" (false), and is told so when signing. True when a
// certificate file exists or a store serial is set.
bool ConfiguraComum(TConfig &cfg, TConfiguracoes &conf, TDFeSSL &ssl, CertificadosLoja *certificados = nullptr);

// Throws "Certificado digital não encontrado: <path>" (the path as this machine reads
// it) when the settings use an A1 file that is not there.
void ExigeCertificadoA1(TConfig &cfg);

// The responsible technician's data the documents carry (NF_RESPTEC_*), trimmed.
struct ResponsavelTecnico {
    QString CNPJ, xContato, email, fone;
};
ResponsavelTecnico LeResponsavelTecnico(TConfig &cfg);

// The footer of the fiscal printouts: the program's name and, when the installation
// names it (NF_SITE_FABRICANTE), the maker's address.
QString RodapeImpressao(TConfig &cfg);

// The justification of the entry into contingency that the documents carry, naming
// the issuer's state.
QString JustificativaContingencia(TConfig &cfg);

// The numeric code of a document's access key (8 digits): the code of
// `chaveGuardada` when that is the key of the same model, series and number (a
// rebuild keeps the key it was given), else one drawn by `sorteia` that is neither the
// number itself nor one of the forbidden codes.
int CodigoNumerico(const QString &chaveGuardada, int modelo, int serie, int numero,
                   const std::function<int()> &sorteia);

// Once the authority's decision (`cStat` - `xMotivo`) is stored: the files of the
// answers the component could not write on this machine (TZIDeDFe::ArquivosNaoGravados)
// told to the operator beside that decision (TextoArquivosNaoGravados), with each
// folder and the system's reason, and forgotten; nothing when every file was written.
void AvisaArquivosNaoGravados(TZIDeDFe &componente, int cStat, const QString &xMotivo);

} // namespace ConfiguracaoDFe
