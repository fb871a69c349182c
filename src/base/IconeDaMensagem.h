#pragma once

// What a message to the user is: an error, or a notice. The import run and the window's message
// boxes share it.
enum class IconeDaMensagem { Critico, Informacao };
