// Library-wide state of WeighLib: the model table, the last message and its texts, the owner
// window of the library's boxes.
#pragma once

#include <string>

namespace weighlib {

inline constexpr int kModelCount = 13;
inline constexpr int kScaleCount = 8;
inline constexpr double kNoValue = -99999.0;

// The model's name, or null for a number outside the table.
const char* model_name(unsigned model);

// Every text the library stores as last message (UTF-8 here; stored as code page 1252).
namespace msg {
inline constexpr const char* kScaleNumber = "O número da balança deve estar entre 0 e 7.";
inline constexpr const char* kPortInUse =
    "A Porta Serial selecionada já está sendo usada em outra balança.";
inline constexpr const char* kNotConfigured = "Balança não configurada.";
inline constexpr const char* kFormCreation = "Erro criando formulário de configuração da balança.";
inline constexpr const char* kAlreadyStarted =
    "A leitura desta balança já esta inicializada. Use FinalizaLeitura(n) para parar a leitura.";
inline constexpr const char* kSettingsMissing = "Os parâmetros da balança não foram configurados.";
inline constexpr const char* kNotStarted = "Balança não foi inicializada.";
inline constexpr const char* kBadField = "O campo informação deve estar entre 0 e 8.";
inline constexpr const char* kZktNotStarted = "Balança não esta inicializada.";
inline constexpr const char* kZktSettings = "Erro obtendo dados da balança.";
inline constexpr const char* kZktOnly = "Esta operação só é válida para o modelo de balanca ZKT.";
inline constexpr const char* kPriceRange = "O valor de preço/kg deve estar entre 0 e 9999,99.";
inline constexpr const char* kPriceFailed =
    "Falha enviando preço/kg. Verifique se a balança esta ligada e conectada.";
inline constexpr const char* kSuccess = "Operação realizada com sucesso.";
inline constexpr const char* kBadInput = "Input inválido.";
inline constexpr const char* kGeneric = "Erro Genérico.";
inline constexpr const char* kFormCreationBox =
    "Erro criando formulário. \r\nFeche este formulário e tente abri-lo novamente\r\nSe o erro "
    "persistir o aplicativo deverá ser encerrado";
}  // namespace msg

// The message of a negative result of opening a port.
const char* open_error_message(int code);

void clear_message();
void set_message(const char* utf8);
std::string last_message();  // code page 1252

// Scale-number check: clears the last message, and on a number outside 0 to 7 sets its message.
bool check_scale(int scale);

// ExibeMsgErro's text: an empty last message becomes the success text (and stays); the owner
// becomes the library's main window. Returns the last message.
std::string message_to_show(void* owner);

void set_owner_window(void* owner);
void* owner_window();

}  // namespace weighlib
